// The real clock and the process-wide choice of the clock in force.
#include "clock.h"

#include <atomic>
#include <cerrno>

namespace tavello::os {

namespace {

constexpr int64_t kNsPerMs = 1000000;

class SystemClock : public Clock {
public:
    uint64_t nowMs() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000u +
               static_cast<uint64_t>(now.tv_nsec / kNsPerMs);
    }

    void sleepMs(uint32_t ms) override {
        timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * kNsPerMs};
        while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
        }
    }

    void utcNow(int64_t *seconds, uint32_t *ms) override {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        *seconds = now.tv_sec;
        *ms = static_cast<uint32_t>(now.tv_nsec / kNsPerMs);
    }
};

// A plain pointer: nothing to tear down at exit while tasks still ask for
// the time.
std::atomic<Clock *> installedClock{nullptr};

} // namespace

Clock &systemClock() {
    static Clock &clock = *new SystemClock;
    return clock;
}

Clock &currentClock() {
    Clock *installed = installedClock.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : systemClock();
}

bool realClockInForce() {
    return &currentClock() == &systemClock();
}

void installClock(Clock *clock) {
    installedClock.store(clock, std::memory_order_release);
}

} // namespace tavello::os
