// The stick's private application end to end: the module's SAS session
// connects "MURLAVEN", the stick's identity and customisation reach the
// user interface, a lock's answer is handed on, and a replug
// connects again on a new session.
#include "stick_app_rig.h"

#include "stick_app_standins.h"
#include "wait_until.h"

#include "ciresource/sas_dongle.h"
#include "runtime/event.h"
#include "stick/app/stick_info.h"
#include "stick/app/tuner.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>

namespace {

using namespace tavello::test;
using tavello::vstick::SessionStep;

constexpr uint32_t kFrequency = 474000;

std::string field(const std::vector<uint8_t> &payload, int index) {
    const char *text = reinterpret_cast<const char *>(payload.data()) + index * 50;
    return std::string(text, strnlen(text, 50));
}

class StickAppSession : public ::testing::Test {
protected:
    void SetUp() override {
        clearStickCalls();
        app_.start();
        ASSERT_TRUE(app_.readyEvents(1));
    }

    tavello::os::ScopedTestClock clock_;
    StickAppRig app_{*clock_};
};

TEST_F(StickAppSession, ConnectsAndCarriesIdentityCustomisationAndLocks) {
    // The connect request went out for "MURLAVEN" on the SAS session.
    const auto requests = app_.sas().received(tavello::vstick::tag::kSasConnectRequest);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(std::vector<uint8_t>({'M', 'U', 'R', 'L', 'A', 'V', 'E', 'N'}), requests[0].body);
    EXPECT_EQ(1u, app_.ui().count(EVENT_STICK_READY));

    // Device information, as the upgrade asks for it.
    ASSERT_EQ(
        0, SAS_Dongle_SendMsg(SAS_TAG_DEVICE_INFO, reinterpret_cast<const uint8_t *>("GCIN"), 4));
    ASSERT_TRUE(app_.ui().waitForEvents(EVENT_STICK_CAM_INFO));
    const auto info = app_.ui().events(EVENT_STICK_CAM_INFO)[0].payload;
    ASSERT_EQ(sizeof(dongle_info), info.size());
    EXPECT_EQ("K1", field(info, 0));
    EXPECT_EQ("V1.2-105", field(info, 1));
    EXPECT_EQ("M7", field(info, 2));
    EXPECT_EQ("0001E240", field(info, 3));
    EXPECT_EQ("42950907529", field(info, 4));

    customise_info_t record{};
    auto call = std::async(std::launch::async, [&record] {
        return EnterTavelloTVService(reinterpret_cast<uint8_t *>(&record), sizeof(record));
    });
    ASSERT_EQ(std::future_status::ready, call.wait_for(std::chrono::seconds(5)));
    ASSERT_EQ(0, call.get());
    EXPECT_STREQ("12345678901", record.m_acField[0]);
    EXPECT_STREQ("0000000123", record.m_acField[2]);
    EXPECT_STREQ("SN0001", record.m_acField[8]);

    // A lock without a PLP on the DVB-T2 multiplex: the detailed answer.
    const auto tuning = tuningRecord(kFrequency);
    TUNER_SendCmd(TUNER_CMD_LOCK, tuning.data(), static_cast<uint32_t>(tuning.size()));
    ASSERT_TRUE(waitForCall(StickNeighbour::LockAnswer, [](const StickCall &) { return true; }));
    const auto answers = callsTo(StickNeighbour::LockAnswer);
    ASSERT_EQ(1u, answers.size());
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0x00, 0x07, 0x3B, 0x90, 0, 0, 0,
                                           0, 0, 0, 0, 0,    8,    2,    0,    0, 1, 1};
    EXPECT_EQ(expected, answers[0].data);
    EXPECT_TRUE(
        WaitUntil("the tuner locked", [] { return Tuner_GetState() == TUNER_STATE_LOCKED; }));
    EXPECT_EQ(std::optional<uint32_t>(kFrequency), app_.app().lockedFrequency());
}

// After a replug the module opens the SAS session first, so it gets
// another session number; the next lock must go out on it.
TEST_F(StickAppSession, AReplugConnectsAgainOnTheNewSession) {
    const auto first = app_.sas().connectedSession();
    ASSERT_TRUE(first.has_value());
    app_.rig().module().setScript({SessionStep{tavello::vstick::resource::kSas}});
    const size_t stickEvents = app_.rig().stickEvents().size();
    app_.rig().device().unplug();
    ASSERT_TRUE(app_.advanceUntil([&] { return app_.rig().stickEvents().size() > stickEvents; }));
    EXPECT_EQ(EVENT_STICK_OUT, app_.rig().stickEvents().back());
    TUNER_SendCmd(TUNER_CMD_DONGLE_OUT, nullptr, 0);
    app_.rig().device().plug();
    ASSERT_TRUE(app_.readyEvents(2));
    const auto second = app_.sas().connectedSession();
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*first, *second);

    const auto tuning = tuningRecord(kFrequency, 1);
    TUNER_SendCmd(TUNER_CMD_LOCK, tuning.data(), static_cast<uint32_t>(tuning.size()));
    ASSERT_TRUE(app_.advanceUntil([&] { return !app_.sessionsOf(SAS_TAG_TUNER_LOCK).empty(); }));
    EXPECT_EQ(std::vector<uint16_t>{*second}, app_.sessionsOf(SAS_TAG_TUNER_LOCK));
    // A lock with a chosen PLP gets the plain answer.
    ASSERT_TRUE(waitForCall(StickNeighbour::LockAnswer, [](const StickCall &) { return true; }));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), callsTo(StickNeighbour::LockAnswer)[0].data);
}

} // namespace
