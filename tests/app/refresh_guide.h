// The receiver's guide as the refresh-thread tests use it (guide_receiver.h),
// with present/following events written through the guide's own entry for
// EIT sections and the clocks of the refresh passes.
#ifndef TAVELLO_TESTS_APP_REFRESH_GUIDE_H
#define TAVELLO_TESTS_APP_REFRESH_GUIDE_H

#include "guide_db_file.h"
#include "guide_receiver.h"
#include "refresh_epg_date_thread.h"

#include "clock.h"
#include "si/epg_ingest.h"
#include "streamkit/eit_builder.h"
#include "test_clock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace tavello::test {

// 2026-01-01 12:00:00 in guide seconds (no local time offset).
inline constexpr int64_t kNoon = 1767268800;
inline constexpr uint16_t kNetworkId = 8468;
inline constexpr uint16_t kTsId = 1025;

// Writes the present/following events of a service as one EIT section of
// the actual transport stream, a new version at every call; true when the
// guide took it.
inline bool WritePresentFollowing(uint16_t serviceId, const std::vector<GuideEvent> &events,
                                  uint16_t tsId = kTsId, uint16_t networkId = kNetworkId) {
    static std::map<std::tuple<uint16_t, uint16_t, uint16_t>, uint8_t> versions;
    const uint8_t version = ++versions[{networkId, tsId, serviceId}] & 0x1F;
    std::vector<streamkit::EitEvent> eit;
    uint16_t eventId = static_cast<uint16_t>(version * 2);
    for (const GuideEvent &event : events) {
        eit.push_back(streamkit::EitEvent{eventId++, event.start, event.duration,
                                          streamkit::ShortEventDescriptor("deu", event.title, "")});
    }
    const streamkit::Bytes section = streamkit::EitSectionOf(
        0x4E, streamkit::EitService{serviceId, tsId, networkId}, version, eit);
    return EPG_ProcessEitTable(0, section.data(), static_cast<uint32_t>(section.size())) == 0;
}

// The short-event rows of a service in the present/following tables, read
// beside the guide.
inline int StoredShortEventRows(uint16_t serviceId) {
    GuideDbFile file;
    return file.count("eit_pf_short_event_table", "service_id=" + std::to_string(serviceId));
}

// A clock that stands still unless told to move, and whose sleeps return at
// once: a pass run on the test's own thread neither waits nor lets the
// receiver's time move. It counts the sleeps.
class FrozenClock : public os::Clock {
public:
    uint64_t nowMs() override { return nowMs_.load(); }
    void sleepMs(uint32_t) override { ++sleeps_; }
    void utcNow(int64_t *seconds, uint32_t *ms) override {
        *seconds = static_cast<int64_t>(nowMs_.load() / 1000);
        *ms = 0;
    }
    int sleeps() const { return sleeps_.load(); }

private:
    std::atomic<uint64_t> nowMs_{5000000};
    std::atomic<int> sleeps_{0};
};

// Starts the thread with its passes counted on the thread itself: the
// signal is connected directly, so the count needs no event loop.
inline void StartCountingPasses(RefreshEpgDateThread &thread, std::atomic<int> &passes) {
    QObject::connect(
        &thread, &RefreshEpgDateThread::UpdateEpgInfoSucceed, &thread, [&passes] { ++passes; },
        Qt::DirectConnection);
    thread.start();
}

// The thread started with its passes counted, and the test clock moved on
// by a thread of its own, so that passes come while the test works on the
// stores; both stop when the object goes, also when a check fails.
class RunningRefresh {
public:
    explicit RunningRefresh(os::TestClock &clock) {
        StartCountingPasses(thread_, passes_);
        driver_ = std::thread([this, &clock] {
            while (!done_.load()) {
                clock.advance(25);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    ~RunningRefresh() {
        thread_.SetStop(true);
        thread_.wait();
        done_.store(true);
        driver_.join();
    }
    RunningRefresh(const RunningRefresh &) = delete;
    RunningRefresh &operator=(const RunningRefresh &) = delete;

    RefreshEpgDateThread &Thread() { return thread_; }
    int Passes() const { return passes_.load(); }

private:
    RefreshEpgDateThread thread_;
    std::atomic<int> passes_{0};
    std::atomic<bool> done_{false};
    std::thread driver_;
};

// How long a step of the test clock waits (real time) for the refresh
// thread it woke to sleep on the clock again: the thread always does, so
// this bounds only a hang, however slow the build and the machine.
inline constexpr uint32_t kUntilAsleepAgainMs = 60000;

// Moves the test clock on by ms in one step and waits until the threads
// the step woke sleep on it again.
inline void Step(os::TestClock &clock, uint64_t ms) {
    clock.advanceInSteps(ms, ms, kUntilAsleepAgainMs);
}

// Moves the test clock on in 1 ms steps, each waiting as Step does, until
// the condition holds.
template <typename Condition>
bool DriveUntil(os::TestClock &clock, Condition condition, int mostSteps = 20000) {
    for (int step = 0; step < mostSteps && !condition(); ++step) {
        Step(clock, 1);
    }
    return condition();
}

} // namespace tavello::test

#endif
