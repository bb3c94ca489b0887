// The date-time resource: answers at once and every interval of the
// platform clock, with the receiver clock's time and offset.
#include "resource_harness.h"

#include "app_proxy.h"
#include "ciresource/dt_clock.h"
#include "dt_resource.h"
#include "rm_resource.h"

#include "test_clock.h"

namespace {

using tavello::test::ApduBytes;
using tavello::test::Bytes;

// 2024-01-15 10:30:00, as the program's start-up sets it from the PC clock.
const DT_SystemTime_t kStartTime = {2024, 1, 1, 15, 10, 30, 0};

Bytes DateTime(std::initializer_list<uint8_t> body) {
    return ApduBytes(APDU_TAG_DATE_TIME, body);
}

class DtResourceTest : public tavello::test::ResourceHarness {
protected:
    // The receiver clock gets its start time before the harness comes up, so no answer can carry
    // an unset time. The wait for one sleeper matters because the tests move time by hand: it
    // makes sure the task has reached its sleep before a test advances the clock.
    void SetUp() override {
        dt_set_utc_time(&kStartTime);
        ResourceHarness::SetUp();
        ASSERT_TRUE(clock_->waitForSleepers(1)) << "the task dt sleeps on the test clock";
    }

    void enquire(uint16_t ssnb, uint8_t intervalSeconds) {
        apduFromModule(ssnb, ApduBytes(APDU_TAG_DATE_TIME_ENQ, {intervalSeconds}));
    }
    // Joins the three tag bytes, high byte first, to check that the APDU is a date_time, and
    // leaves the body unchecked, so the interval test depends on when and where an answer comes
    // and not on the time in it.
    uint16_t nextAnswerSession() {
        const auto [ssnb, apdu] = nextApdu();
        EXPECT_EQ(0x9F8441u, (uint32_t{apdu[0]} << 16) | (apdu[1] << 8) | apdu[2]);
        return ssnb;
    }
    // Time moves in steps of the task's wake period, which lets a test stop one wake short of an
    // answer.
    void advance(uint64_t ms) { clock_->advanceInSteps(ms, DT_WAKE_MS); }

    // Constructed with the fixture, so the test clock is in place before SetUp sets the receiver
    // clock from it, and destroyed after TearDown.
    tavello::os::ScopedTestClock clock_;
};

TEST_F(DtResourceTest, IntervalZeroIsAnsweredOnceAndIntervalFiveEveryFiveSeconds) {
    open(1, RESS_ID_DATE_TIME);
    open(2, RESS_ID_DATE_TIME);
    enquire(1, 0);
    EXPECT_EQ(1, nextAnswerSession());
    enquire(2, 5);
    EXPECT_EQ(2, nextAnswerSession());
    // Each period stops one wake before the interval ends, where silence is expected, and the last
    // wake brings the answer. Session 1 stays open throughout, so the silence also shows that
    // interval 0 is not repeated.
    for (int period = 0; period < 2; ++period) {
        advance(5000 - DT_WAKE_MS);
        EXPECT_TRUE(quiet()) << "before " << (period + 1) * 5 << " s";
        advance(DT_WAKE_MS);
        EXPECT_EQ(2, nextAnswerSession()) << "at " << (period + 1) * 5 << " s";
    }
    EXPECT_TRUE(quiet());
}

TEST_F(DtResourceTest, AnswerCarriesTheBroadcastTimeAndLocalOffset) {
    open(1, RESS_ID_DATE_TIME);
    const uint8_t tdt[DT_UTC_TIME_BYTES] = {0xE0, 0x62, 0x12, 0x34, 0x56};
    dt_set_utc_time_mjd(tdt);
    enquire(1, 0);
    // 0xE062 is day 57442, 2016-02-24, and the time follows as BCD 12:34:56. The last two bytes
    // are the offset, still 0 here.
    EXPECT_EQ(std::make_pair(uint16_t{1}, DateTime({0xE0, 0x62, 0x12, 0x34, 0x56, 0x00, 0x00})),
              nextApdu());

    dt_set_local_time_offset(60, 1);
    EXPECT_EQ(3600, dt_get_current_time() - dt_get_utc_time());
    enquire(1, 0);
    // The offset travels beside the time in minutes, 60 as 0x003C, and the UTC bytes stay as they
    // were.
    EXPECT_EQ(std::make_pair(uint16_t{1}, DateTime({0xE0, 0x62, 0x12, 0x34, 0x56, 0x00, 0x3C})),
              nextApdu());
}

TEST_F(DtResourceTest, JanuaryAndFebruaryCountAsMonthsOfTheYearBefore) {
    struct Case {
        DT_SystemTime_t time;
        uint8_t mjd[2];
    };
    // Three dates around the turn of February in a leap year: 0xEBA4 is day 60324, and 29 February
    // and 1 March must be neighbours, 60369 (0xEBD1) and 60370 (0xEBD2).
    const Case cases[] = {{{2024, 1, 1, 15, 0, 0, 0}, {0xEB, 0xA4}},
                          {{2024, 2, 4, 29, 23, 59, 59}, {0xEB, 0xD1}},
                          {{2024, 3, 5, 1, 0, 0, 0}, {0xEB, 0xD2}}};
    for (const Case &c : cases) {
        dt_set_utc_time(&c.time);
        uint8_t body[DT_DATE_TIME_BODY_BYTES] = {};
        ASSERT_EQ(0, format_time_apdu(body));
        EXPECT_EQ(c.mjd[0], body[0]) << c.time.month << "/" << c.time.day;
        EXPECT_EQ(c.mjd[1], body[1]) << c.time.month << "/" << c.time.day;
    }
}

TEST_F(DtResourceTest, SixtyFifthSessionIsRefusedAndUnknownSessionsAreIgnored) {
    expectSessionLimit(RESS_ID_DATE_TIME, DT_MAX_SESSIONS);

    // An enquiry on a session the resource does not know: a resource
    // manager session, which would carry an answer to the module.
    open(100, RESS_ID_RESOURCE_MANAGER);
    nextApdu(); // its profile_enq
    Bytes enquiry = ApduBytes(APDU_TAG_DATE_TIME_ENQ, {0});
    xmsg msg{};
    msg.type = APP_APDU;
    msg.m_bd.m_app_apdu = {1, 100, static_cast<uint32_t>(enquiry.size()), enquiry.data()};
    // The handler is called directly, so the enquiry reaches the date-time code although session
    // 100 was opened for another resource. The message points into the enquiry's buffer, which has
    // to outlive the call.
    dt_on_message(&msg);
    EXPECT_TRUE(quiet());
}

} // namespace
