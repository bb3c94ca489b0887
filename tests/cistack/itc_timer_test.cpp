// The stack's timer service on a test clock.
#include "xmsg_recorder.h"

#include "cistack/itc.h"
#include "itc_timer.h"

#include "runtime/sm_task.h"
#include "test_clock.h"

#include <gtest/gtest.h>

namespace {

using tavello::test::RecordedXmsg;
using tavello::test::XmsgRecorder;

// Drives the timer task with a test clock and watches which expiry messages reach a recorder in
// the session task's place. SetUp creates the recorder first, so that an expiry finds a receiver,
// and then waits until the timer task sleeps on the clock, so that no time passes before it is
// ready. Tests arm timers, move time in ticks through advance, and read the messages or check for
// silence.
class ItcTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, SM_Init());
        session_ = std::make_unique<XmsgRecorder>(SESS_TASK, "fake_session");
        ASSERT_NE(0u, SM_CreateTask("itc_timer_thread", itc_timer_thread, nullptr, 0, 0x10000, 80,
                                    QUEUE_WAIT, sizeof(xmsg), ITC_QUEUE_SLOTS, 1, TIMER_TASK));
        ASSERT_TRUE(clock_->waitForSleepers(1));
    }

    // The timer task counts ticks, so each one must be seen before the next.
    void advance(uint64_t ms) { clock_->advanceInSteps(ms, ITC_TIMER_TICK_MS, 1000); }

    tavello::os::ScopedTestClock clock_;
    std::unique_ptr<XmsgRecorder> session_;
};

TEST_F(ItcTimerTest, SessionTimerExpiresAfterHundredTicks) {
    ASSERT_EQ(0x70, ITC_SetTimerEx(0x70, 10000, 0));
    // Ticks are 100 ms long, so this is 99 of the 100 ticks and the timer must still be silent.
    advance(9900);
    EXPECT_TRUE(session_->quietFor(std::chrono::milliseconds(100)));
    advance(100);
    RecordedXmsg expiry;
    ASSERT_TRUE(session_->next(expiry));
    EXPECT_EQ(SESSOUT_TIMER, expiry.msg.type);
    EXPECT_EQ(0x04, expiry.msg.sndrcver);
    EXPECT_EQ(0x70, expiry.msg.m_bd.timer.timerId);
    EXPECT_EQ(1, ITC_GetTimerCount()) << "an expired timer stays claimed";
    ITC_KillTimer(0x70);
    EXPECT_EQ(0, ITC_GetTimerCount());
}

TEST_F(ItcTimerTest, RearmingRestartsTheCount) {
    ITC_SetTimerEx(0x71, 10000, 5);
    advance(5000);
    ASSERT_EQ(0x71, ITC_SetTimerEx(0x71, 10000, 6));
    EXPECT_EQ(1, ITC_GetTimerCount());
    // Test time is now 10 s, when the first arming would have run out. The second one ends at 15 s
    // and brings its own param, 6.
    advance(5000);
    EXPECT_TRUE(session_->quietFor(std::chrono::milliseconds(100)));
    advance(5000);
    RecordedXmsg expiry;
    ASSERT_TRUE(session_->next(expiry));
    EXPECT_EQ(6u, expiry.msg.m_bd.timer.param);
}

TEST_F(ItcTimerTest, ShortTimeoutExpiresAtFirstTick) {
    ITC_SetTimerEx(0x8F, 50, 0);
    advance(100);
    RecordedXmsg expiry;
    ASSERT_TRUE(session_->next(expiry));
    EXPECT_EQ(0x8F, expiry.msg.m_bd.timer.timerId);
}

TEST_F(ItcTimerTest, KilledTimerNeverExpires) {
    ITC_SetTimerEx(0x72, 200, 0);
    EXPECT_EQ(1, ITC_KillTimer(0x72));
    // Killing a timer again, or killing id 0, also returns 1.
    EXPECT_EQ(1, ITC_KillTimer(0x72));
    EXPECT_EQ(1, ITC_KillTimer(0));
    advance(500);
    EXPECT_TRUE(session_->quietFor());
    EXPECT_EQ(0, ITC_GetTimerCount());
}

TEST_F(ItcTimerTest, UnsupportedIdsAndAFullTableAreRefused) {
    // Ids outside the ranges below, some by just one, such as 0x27 before 0x28 and 0x69 after
    // 0x68.
    for (uint16_t id : {0x00, 0x27, 0x40, 0x50, 0x69, 0x90}) {
        EXPECT_EQ(0, ITC_SetTimerEx(id, 1000, 0)) << std::hex << id;
    }
    EXPECT_EQ(0, ITC_GetTimerCount());

    // Four ranges of 8 ids and one of 32 make 64, which fills the table exactly.
    const std::pair<uint16_t, uint16_t> ranges[] = {
        {0x28, 0x2F}, {0x30, 0x37}, {0x51, 0x58}, {0x61, 0x68}, {0x70, 0x8F}};
    for (const auto &[first, last] : ranges) {
        for (uint16_t id = first; id <= last; ++id) {
            ASSERT_EQ(id, ITC_SetTimerEx(id, 100000, 0));
        }
    }
    EXPECT_EQ(ITC_MAX_TIMERS, ITC_GetTimerCount());
    EXPECT_EQ(0, ITC_SetTimerEx(0x70, 1000, 0)) << "65th timer";
}

TEST_F(ItcTimerTest, ExpiryTypeAndReceiverFollowTheId) {
    XmsgRecorder proxy(RM_TASK, "fake_rm");
    // Id 0x30 reports to RM_TASK with APP_TMPEND, where 0x70 reports to SESS_TASK with
    // SESSOUT_TIMER.
    ITC_SetTimerEx(0x30, 100, 0x00010003);
    advance(100);
    RecordedXmsg expiry;
    ASSERT_TRUE(proxy.next(expiry));
    EXPECT_EQ(APP_TMPEND, expiry.msg.type);
    EXPECT_EQ(0x05, expiry.msg.sndrcver);
    EXPECT_EQ(0x00010003u, expiry.msg.m_bd.timer.param);
}

} // namespace
