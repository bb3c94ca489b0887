// A clock for tests: time moves only when the test says so.
#include "test_clock.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace tavello::os {

namespace {

// The deadlines of the threads sleeping on each clock, by thread, so that a
// stepping test knows which threads a step woke and whether they have gone
// back to sleep. Kept beside the clocks; always used with the clock's own
// lock held.
class SleeperDeadlines {
public:
    void add(const TestClock *clock, uint64_t deadline) {
        std::lock_guard<std::mutex> lock(mutex_);
        deadlines_[clock][std::this_thread::get_id()] = deadline;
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
    std::vector<std::thread::id> due(const TestClock *clock, uint64_t nowMs) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::thread::id> threads;
        auto found = deadlines_.find(clock);
        if (found != deadlines_.end()) {
            for (const auto &[thread, deadline] : found->second) {
                if (deadline <= nowMs) {
                    threads.push_back(thread);
                }
            }
        }
        return threads;
    }
    // True when every one of threads sleeps again towards a later deadline.
    bool asleepAgain(const TestClock *clock, const std::vector<std::thread::id> &threads,
                     uint64_t nowMs) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = deadlines_.find(clock);
        for (const std::thread::id &thread : threads) {
            if (found == deadlines_.end()) {
                return false;
            }
            auto entry = found->second.find(thread);
            if (entry == found->second.end() || entry->second <= nowMs) {
                return false;
            }
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::map<const TestClock *, std::map<std::thread::id, uint64_t>> deadlines_;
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
}

void TestClock::advanceInSteps(uint64_t totalMs, uint64_t stepMs, uint32_t settleMs) {
    if (stepMs == 0) {
        stepMs = totalMs;
    }
    for (uint64_t done = 0; done < totalMs;) {
        uint64_t step = std::min(stepMs, totalMs - done);
        std::unique_lock<std::mutex> lock(mutex_);
        nowMs_ += step;
        const std::vector<std::thread::id> woken = sleeperDeadlines().due(this, nowMs_);
        changed_.notify_all();
        // Settled once every thread this step woke sleeps again; a woken
        // thread that waits on something else is given settleMs.
        changed_.wait_for(lock, std::chrono::milliseconds(settleMs), [&] {
            return retired_ || sleeperDeadlines().asleepAgain(this, woken, nowMs_);
        });
        done += step;
    }
}

void TestClock::retire() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        retired_ = true;
    }
    changed_.notify_all();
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
