// Whether every other thread of the process waits: a thread at work is seen
// at every look, also once the thread seen at work before has gone to wait
// and another one works instead.
#include "quiet_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Guards against a hang only: the looks end as soon as the threads wait.
constexpr auto kHangGuard = 60s;

// A thread that spins while told to work and waits on a condition otherwise.
class Worker {
public:
    Worker() : thread_([this] { run(); }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        working_ = false;
        changed_.notify_all();
        thread_.join();
    }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    void work(bool on) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            working_ = on;
        }
        changed_.notify_all();
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!working_) {
                changed_.wait(lock);
                continue;
            }
            lock.unlock();
            while (working_.load()) {
            }
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> working_{false};
    bool stop_ = false;
    std::thread thread_;
};

TEST(QuietThreads, AThreadAtWorkIsSeenAtEveryLook) {
    Worker first;
    Worker second;
    EXPECT_TRUE(tavello::os::WaitForOtherThreads(kHangGuard));

    first.work(true);
    for (int look = 0; look < 20; ++look) {
        EXPECT_FALSE(tavello::os::OtherThreadsWait()) << "look " << look;
    }
    // The thread seen at work waits again; the other one works.
    second.work(true);
    first.work(false);
    for (int look = 0; look < 20; ++look) {
        EXPECT_FALSE(tavello::os::OtherThreadsWait()) << "look " << look;
    }
    second.work(false);
    EXPECT_TRUE(tavello::os::WaitForOtherThreads(kHangGuard));
}

} // namespace
