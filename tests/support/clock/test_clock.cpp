// A clock for tests: time moves only when the test says so.
#include "test_clock.h"

#include "clock_move_watch.h"
#include "quiet_threads.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace tavello::os {

struct TestClock::Sleeper {
    std::thread::id id;
    pid_t tid; // the kernel's id, for its state
};

namespace {

// How often a step that waits for its woken threads looks at them again.
constexpr std::chrono::microseconds kSettleLook{200};
// A woken thread that never stops running holds a step no longer than this.
constexpr std::chrono::milliseconds kRunningLimit{1000};

// The deadlines of the threads sleeping on each clock, by thread, so that a
// stepping test knows which threads a step woke and whether they have gone
// back to sleep. Kept beside the clocks.
class SleeperDeadlines {
public:
    void add(const TestClock *clock, uint64_t deadline) {
        std::lock_guard<std::mutex> lock(mutex_);
        deadlines_[clock][std::this_thread::get_id()] = Entry{deadline, gettid()};
    }
    void remove(const TestClock *clock) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = deadlines_.find(clock);
        if (found == deadlines_.end()) {
            return;
        }
        found->second.erase(std::this_thread::get_id());
        if (found->second.empty()) {
            deadlines_.erase(found);
        }
    }
    // The threads whose deadline has come.
    std::vector<TestClock::Sleeper> due(const TestClock *clock, uint64_t nowMs) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<TestClock::Sleeper> threads;
        auto found = deadlines_.find(clock);
        if (found != deadlines_.end()) {
            for (const auto &[thread, entry] : found->second) {
                if (entry.deadline <= nowMs) {
                    threads.push_back(TestClock::Sleeper{thread, entry.tid});
                }
            }
        }
        return threads;
    }
    // Those of threads that do not sleep again towards a later deadline.
    std::vector<TestClock::Sleeper>
    awake(const TestClock *clock, const std::vector<TestClock::Sleeper> &threads, uint64_t nowMs) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = deadlines_.find(clock);
        std::vector<TestClock::Sleeper> result;
        for (const TestClock::Sleeper &thread : threads) {
            if (found == deadlines_.end()) {
                result.push_back(thread);
                continue;
            }
            auto entry = found->second.find(thread.id);
            if (entry == found->second.end() || entry->second.deadline <= nowMs) {
                result.push_back(thread);
            }
        }
        return result;
    }

private:
    struct Entry {
        uint64_t deadline;
        pid_t tid;
    };
    std::mutex mutex_;
    std::map<const TestClock *, std::map<std::thread::id, Entry>> deadlines_;
};

SleeperDeadlines &sleeperDeadlines() {
    static SleeperDeadlines &deadlines = *new SleeperDeadlines;
    return deadlines;
}

} // namespace

TestClock::TestClock(uint64_t startMs, int64_t utcStart)
    : nowMs_(startMs), startMs_(startMs), utcStart_(utcStart) {}

TestClock::~TestClock() = default;

uint64_t TestClock::nowMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return nowMs_;
}

void TestClock::sleepMs(uint32_t ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    uint64_t deadline = nowMs_ + ms;
    if (retired_ || nowMs_ >= deadline) {
        return;
    }
    ++sleepers_;
    sleeperDeadlines().add(this, deadline);
    changed_.notify_all();
    changed_.wait(lock, [&] { return retired_ || nowMs_ >= deadline; });
    sleeperDeadlines().remove(this);
    --sleepers_;
    changed_.notify_all();
}

void TestClock::utcNow(int64_t *seconds, uint32_t *ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t elapsed = nowMs_ - startMs_;
    *seconds = utcStart_ + static_cast<int64_t>(elapsed / 1000);
    *ms = static_cast<uint32_t>(elapsed % 1000);
}

void TestClock::advance(uint64_t ms) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        nowMs_ += ms;
    }
    changed_.notify_all();
    ClockMoveWatch::tellAll();
}

void TestClock::advanceInSteps(uint64_t totalMs, uint64_t stepMs, uint32_t settleMs) {
    if (stepMs == 0) {
        stepMs = totalMs;
    }
    for (uint64_t done = 0; done < totalMs;) {
        uint64_t step = std::min(stepMs, totalMs - done);
        std::vector<Sleeper> woken;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            nowMs_ += step;
            woken = sleeperDeadlines().due(this, nowMs_);
        }
        changed_.notify_all();
        ClockMoveWatch::tellAll();
        settle(woken, settleMs);
        done += step;
    }
}

// A woken thread that runs or is ready to run is on its way back to sleep,
// however long a busy machine keeps it from the processor. Its state is read
// without the clock's lock, which it may be waiting for.
void TestClock::settle(const std::vector<Sleeper> &woken, uint32_t settleMs) {
    using Steady = std::chrono::steady_clock;
    const auto settle = std::chrono::milliseconds(settleMs);
    const auto giveUp = Steady::now() + settle + kRunningLimit;
    auto waitingSince = Steady::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!retired_) {
        const std::vector<Sleeper> awake = sleeperDeadlines().awake(this, woken, nowMs_);
        if (awake.empty()) {
            return;
        }
        lock.unlock();
        const bool running = std::any_of(awake.begin(), awake.end(), [](const Sleeper &thread) {
            return ThreadRuns(thread.tid);
        });
        lock.lock();
        const auto now = Steady::now();
        if (running) {
            waitingSince = now;
        } else if (now - waitingSince >= settle) {
            return;
        }
        if (now >= giveUp) {
            return;
        }
        changed_.wait_for(lock, kSettleLook);
    }
}

void TestClock::retire() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        retired_ = true;
    }
    changed_.notify_all();
    ClockMoveWatch::tellAll();
}

int TestClock::sleepers() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sleepers_;
}

bool TestClock::waitForSleepers(int n, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return sleepers_ >= n; });
}

namespace {

// Clocks taken out of service stay reachable until the process ends: a task
// may still be inside a sleep on one.
std::vector<TestClock *> &retiredClocks() {
    static std::vector<TestClock *> &clocks = *new std::vector<TestClock *>;
    return clocks;
}

std::mutex &retiredClocksLock() {
    static std::mutex &lock = *new std::mutex;
    return lock;
}

} // namespace

ScopedTestClock::ScopedTestClock(uint64_t startMs, int64_t utcStart)
    : clock_(new TestClock(startMs, utcStart)) {
    installClock(clock_);
}

ScopedTestClock::~ScopedTestClock() {
    installClock(nullptr);
    clock_->retire();
    std::lock_guard<std::mutex> lock(retiredClocksLock());
    retiredClocks().push_back(clock_);
}

} // namespace tavello::os
