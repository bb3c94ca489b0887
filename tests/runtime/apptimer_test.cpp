// Application timers on the test clock: one-shot and cyclic expiry, refusals,
// and callbacks that work on timers themselves.
#include "trace_capture.h"

#include "runtime/apptimer.h"
#include "runtime/sm.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using tavello::test::TraceCapture;

struct Firing {
    uintptr_t param;
    uint64_t atMs; // test-clock time since the test started

    bool operator==(const Firing &other) const {
        return param == other.param && atMs == other.atMs;
    }
};

std::ostream &operator<<(std::ostream &out, const Firing &firing) {
    return out << "{param " << firing.param << " at " << firing.atMs << " ms}";
}

using Firings = std::vector<Firing>;

// The timer task adds entries while the test thread reads them, so both sides take the mutex and
// readers get a copy.
class FiringLog {
public:
    void setStart(uint64_t startMs) { startMs_ = startMs; }

    void add(uintptr_t param) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The clock is read when the callback runs, not when the timer was due, so the stamps
            // are exact only if the clock stands still until then.
            firings_.push_back(Firing{param, SM_GetTickCount64() - startMs_});
        }
        added_.notify_all();
    }

    // Waits (real time) until n callbacks ran; the timer task runs them.
    Firings waitFor(size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        // After ten seconds the wait gives up and returns what there is, so a missing callback
        // shows as a failed comparison instead of a hang.
        added_.wait_for(lock, std::chrono::seconds(10), [&] { return firings_.size() >= n; });
        return firings_;
    }

    Firings all() {
        std::lock_guard<std::mutex> lock(mutex_);
        return firings_;
    }

private:
    std::mutex mutex_;
    std::condition_variable added_;
    Firings firings_;
    uint64_t startMs_ = 0;
};

// Never destroyed: the timer task may still run a callback while the
// process ends.
FiringLog &firings = *new FiringLog;

void recordFiring(uintptr_t param) {
    firings.add(param);
}

// The tests compare the whole log and nothing here empties it, so each test counts on starting in
// a fresh process.
class AppTimer : public testing::Test {
protected:
    void SetUp() override {
        SM_Init();
        firings.setStart(SM_GetTickCount64());
        ASSERT_EQ(0, TIMER_Init());
        // The clock may move only once the timer task sleeps on it; otherwise time could pass
        // before the task starts counting.
        ASSERT_TRUE(clock_->waitForSleepers(1)) << "the task apptimer did not start";
    }

    // Moves the test clock on tick by tick, letting the timer task run.
    void advance(uint64_t ms) { clock_->advanceInSteps(ms, TIMER_TICK_MS); }

    uint32_t startedTimer(uint32_t timeoutMs, uint8_t cyclic, uintptr_t param) {
        uint32_t id = TIMER_OpenAppTimer();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the id.
        EXPECT_NE(uint32_t{TIMER_INVALID_ID}, id);
        EXPECT_EQ(0, TIMER_SetTimerParameter(id, timeoutMs, recordFiring, cyclic, param));
        TIMER_StartAppTimer(id);
        return id;
    }

    tavello::os::ScopedTestClock clock_;
};

// 250 ms ends between two ticks: nothing has fired at 200 ms, and the callback comes at 300 ms.
TEST_F(AppTimer, OneShotFiresOnceAtTheNextWholeTick) {
    uint32_t id = startedTimer(250, 0, 7);
    advance(200);
    EXPECT_TRUE(firings.all().empty());
    advance(100);
    EXPECT_EQ(firings.waitFor(1), (Firings{{7, 300}}));
    advance(1000);
    EXPECT_EQ(1u, firings.all().size());

    TraceCapture capture;
    // A one-shot that has fired counts as not running, so stopping it only leaves a trace. The id
    // is 0 because this is the first timer opened.
    TIMER_StopAppTimer(id); // expiry stopped it already
    EXPECT_TRUE(capture.contains("TIMER_StopAppTimer() - Timer not exist, refId=0.\r\n"));
}

TEST_F(AppTimer, CyclicFiresEveryTimeOutUntilStopped) {
    uint32_t id = startedTimer(1000, 1, 9);
    for (uint64_t n = 1; n <= 3; ++n) {
        advance(1000);
        // Waiting before the next advance keeps the stamps at exactly 1000, 2000 and 3000 ms.
        ASSERT_EQ(n, firings.waitFor(n).size());
        EXPECT_EQ((Firing{9, n * 1000}), firings.all().back());
    }
    TIMER_StopAppTimer(id);
    advance(3000);
    EXPECT_EQ(3u, firings.all().size());
}

TEST_F(AppTimer, NewParametersDoNotRestartARunningTimer) {
    uint32_t id = startedTimer(1000, 0, 1);
    advance(500);
    // The 500 ms already run still count towards the new time-out of 600, so the timer fires 100
    // ms later, at 600 and not at 1100, with the new parameter 2.
    ASSERT_EQ(0, TIMER_SetTimerParameter(id, 600, recordFiring, 0, 2));
    advance(100);
    EXPECT_EQ(firings.waitFor(1), (Firings{{2, 600}}));
}

TEST_F(AppTimer, ClockJumpIsCaughtUpTickByTick) {
    uint32_t id = startedTimer(100, 1, 3);
    // One jump of 1000 ms holds ten periods of 100 ms, and none may be lost. Only the number is
    // compared, since callbacks that run after the jump read the later time.
    clock_->advance(1000);
    EXPECT_EQ(10u, firings.waitFor(10).size());
    TIMER_StopAppTimer(id);
}

TEST_F(AppTimer, Refusals) {
    TraceCapture capture;
    // SetUp() has already initialised the timers, so this second call is refused with 1.
    EXPECT_EQ(1, TIMER_Init());
    EXPECT_TRUE(capture.contains("TIMER_Init() have run\r\n"));

    std::vector<uint32_t> ids;
    for (uint32_t n = 0; n < TIMER_MAX_TIMERS; ++n) {
        ids.push_back(TIMER_OpenAppTimer());
        // Ids are handed out from 0 upwards, which lets the checks below use 3 and 4 as known
        // entries.
        EXPECT_EQ(n, ids.back());
    }
    EXPECT_EQ(uint32_t{TIMER_INVALID_ID}, TIMER_OpenAppTimer());
    EXPECT_TRUE(capture.contains("TIMER_OpenAppTimer() - failed,  refId=255.\r\n"));

    TIMER_StartAppTimer(3); // allocated, but no time-out yet
    EXPECT_TRUE(capture.contains("TIMER_StartAppTimer() - Timer not exist,  refId=3.\r\n"));
    TIMER_StopAppTimer(3);
    EXPECT_TRUE(capture.contains("TIMER_StopAppTimer() - Timer not exist, refId=3.\r\n"));

    // Once closed, entry 4 refuses parameters and a second close. The table is otherwise full, so
    // the next open must return 4.
    TIMER_CloseAppTimer(4);
    EXPECT_EQ(-1, TIMER_SetTimerParameter(4, 100, recordFiring, 0, 0));
    EXPECT_TRUE(capture.contains("TIMER_SetTimerParameter() - Timer not exist, refId=4.\r\n"));
    TIMER_CloseAppTimer(4);
    EXPECT_TRUE(capture.contains("TIMER_CloseAppTimer() - Timer not exist, refId=4.\r\n"));
    EXPECT_EQ(4u, TIMER_OpenAppTimer()) << "a closed entry is free again";

    // Numbers outside the table get the "failed" trace, unlike unused entries inside it, which get
    // "Timer not exist".
    for (uint32_t refId : {32u, 255u}) {
        const std::string id = std::to_string(refId);
        EXPECT_EQ(-1, TIMER_SetTimerParameter(refId, 100, recordFiring, 0, 0));
        TIMER_StartAppTimer(refId);
        TIMER_StopAppTimer(refId);
        TIMER_CloseAppTimer(refId);
        EXPECT_TRUE(capture.contains("TIMER_SetTimerParameter() - failed, refId=" + id + "."));
        EXPECT_TRUE(capture.contains("TIMER_StartAppTimer() -  failed, refId=" + id + "."));
        EXPECT_TRUE(capture.contains("TIMER_StopAppTimer() -  failed, refId=" + id + "."));
        EXPECT_TRUE(capture.contains("TIMER_CloseAppTimer() -  failed, refId=" + id + "."));
    }
}

// A callback receives only its parameter, so the id it works on is kept in a global.
uint32_t restartingTimer = TIMER_INVALID_ID;

void restartOnce(uintptr_t param) {
    firings.add(param);
    // The first run has parameter 1 and restarts the timer with 2, so the second run stops the
    // chain.
    if (param == 1) {
        TIMER_SetTimerParameter(restartingTimer, 300, restartOnce, 0, 2);
        TIMER_StartAppTimer(restartingTimer);
    }
}

TEST_F(AppTimer, CallbackRestartsItsOwnOneShot) {
    restartingTimer = TIMER_OpenAppTimer();
    ASSERT_EQ(0, TIMER_SetTimerParameter(restartingTimer, 300, restartOnce, 0, 1));
    TIMER_StartAppTimer(restartingTimer);
    advance(300);
    firings.waitFor(1);
    advance(300);
    // The second time-out counts from the restart at 300 ms, which gives 600.
    EXPECT_EQ(firings.waitFor(2), (Firings{{1, 300}, {2, 600}}));
    advance(600);
    EXPECT_EQ(2u, firings.all().size());
}

uint32_t secondTimer = TIMER_INVALID_ID;

// Works on the table from inside a callback: a lock held across callbacks
// would deadlock here.
void startSecondTimer(uintptr_t param) {
    firings.add(param);
    uint32_t scratch = TIMER_OpenAppTimer();
    // The scratch timer is set but never started, so parameter 99 must not turn up in the log.
    TIMER_SetTimerParameter(scratch, 100, recordFiring, 0, 99);
    TIMER_CloseAppTimer(scratch);
    TIMER_StartAppTimer(secondTimer);
}

TEST_F(AppTimer, CallbackStartsAnotherTimer) {
    uint32_t first = TIMER_OpenAppTimer();
    secondTimer = TIMER_OpenAppTimer();
    ASSERT_EQ(0, TIMER_SetTimerParameter(first, 100, startSecondTimer, 0, 1));
    ASSERT_EQ(0, TIMER_SetTimerParameter(secondTimer, 200, recordFiring, 0, 2));
    TIMER_StartAppTimer(first);
    advance(100);
    firings.waitFor(1);
    advance(200);
    // The second timer counts its 200 ms from the start made in the callback at 100 ms, so it
    // fires at 300.
    EXPECT_EQ(firings.waitFor(2), (Firings{{1, 100}, {2, 300}}));
}

} // namespace
