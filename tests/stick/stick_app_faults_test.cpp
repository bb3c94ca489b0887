// The stick's private application when things go wrong: withheld answers,
// sends before the connection, the module's connection variants, batched
// answers and a pushed fingerprint.
#include "stick_app_rig.h"

#include "ca_message_builder.h"
#include "stick_app_standins.h"
#include "wait_until.h"

#include "ciresource/sas_dongle.h"
#include "runtime/event.h"
#include "stick/app/tuner.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace tavello::test;
using tavello::vstick::AnswerControl;
using tavello::vstick::AnswerMode;
using tavello::vstick::PrivateMessage;
using tavello::vstick::SasConfirmation;
using tavello::vstick::SessionStep;
namespace stick_tag = tavello::vstick::stick_tag;

// In kHz, the unit tuningRecord takes, so 474 MHz.
constexpr uint32_t kFrequency = 474000;

// Gives each test a rig of its own on a test clock. The rig is built but not started, so a test
// can still change how the module answers before it calls start().
class StickAppFaults : public ::testing::Test {
protected:
    // The recorded calls live outside the fixture, so without this a test could find those of the
    // test before it.
    void SetUp() override { clearStickCalls(); }

    // Only sends the command; the test then waits for the result itself. A negative plp asks for
    // no particular PLP.
    void lock(int plp = -1) {
        const auto tuning = tuningRecord(kFrequency, plp);
        TUNER_SendCmd(TUNER_CMD_LOCK, tuning.data(), static_cast<uint32_t>(tuning.size()));
    }

    // sessionsOf gives one entry per message, repeated sessions included, so its size is the
    // number of lock requests the module received.
    size_t locksSent() const { return app_.sessionsOf(SAS_TAG_TUNER_LOCK).size(); }

    // Messages the module sent to the host on the SAS session.
    size_t sasMessagesToHost() {
        // In each record, byte 0 is the session number tag, byte 1 its length and bytes 2 and 3
        // the session. The tag of the first APDU follows in bytes 4 to 6, hence the size check. A
        // record counts once, however many answers it carries.
        size_t count = 0;
        for (const auto &record : app_.rig().module().records()) {
            const auto &bytes = record.bytes;
            count += record.direction == tavello::vstick::SpduRecord::Direction::ToHost &&
                     bytes.size() > 6 && bytes[0] == 0x90 && bytes[4] == 0x9F && bytes[5] == 0x9A &&
                     bytes[6] == 0x07;
        }
        return count;
    }

    // Declared before app_ because the rig is constructed with this clock; destruction runs the
    // other way round, so the clock also outlives the rig.
    tavello::os::ScopedTestClock clock_;
    StickAppRig app_{*clock_};
};

TEST_F(StickAppFaults, WithheldResetAndStandbyAnswersReleaseTheTunerAfterFiveSeconds) {
    app_.start();
    ASSERT_TRUE(app_.readyEvents(1));
    app_.app().setAnswerControl(stick_tag::kReset, {AnswerMode::None, 0});
    app_.app().setAnswerControl(stick_tag::kStandby, {AnswerMode::None, 0});
    // Both rounds run on the same rig, so the second also shows that the first left the tuner
    // usable.
    for (uint32_t request : {TUNER_CMD_RESET, TUNER_CMD_STANDBY}) {
        TUNER_SendCmd(request, nullptr, 0);
        const uint8_t waiting =
            request == TUNER_CMD_RESET ? TUNER_STATE_RESETTING : TUNER_STATE_STANDBY;
        // The command is handled by another task, so this waits for the state to change without
        // moving the test clock. Advancing too early could let the guard time pass unnoticed.
        ASSERT_TRUE(WaitUntil("the tuner resetting or in standby",
                              [&] { return Tuner_GetState() == waiting; }));
        // Locks add up over the rounds: 0 before the first and 1 before the second.
        const size_t before = locksSent();
        // No answer will come, so only the guard time can bring the tuner back to idle. The extra
        // second is a margin on the test clock.
        ASSERT_TRUE(app_.advanceUntil([] { return Tuner_GetState() == TUNER_STATE_IDLE; },
                                      TUNER_ANSWER_GUARD_MS + 1000));
        lock();
        ASSERT_TRUE(app_.advanceUntil([&] { return locksSent() == before + 1; }));
        ASSERT_TRUE(app_.advanceUntil([] { return Tuner_GetState() == TUNER_STATE_LOCKED; }));
        TUNER_SendCmd(TUNER_CMD_DONGLE_OUT, nullptr, 0); // back to idle for the next round
        ASSERT_TRUE(WaitUntil("the tuner idle after the stick went",
                              [] { return Tuner_GetState() == TUNER_STATE_IDLE; }));
    }
}

TEST_F(StickAppFaults, ALockBeforeTheConnectionSendsNothing) {
    app_.sas().setConfirmation(SasConfirmation::NoConnection);
    app_.start();
    // Waits for the connect request to reach the module, so that the lock is tried while the
    // connection is being refused and not before the stack is up.
    ASSERT_TRUE(app_.advanceUntil(
        [&] { return !app_.sas().received(tavello::vstick::tag::kSasConnectRequest).empty(); }));
    lock();
    // The condition is never true, so this just lets a second pass in which a wrongly sent message
    // or event would show up. The result is of no interest.
    app_.advanceUntil([] { return false; }, 1000);
    EXPECT_EQ(TUNER_STATE_IDLE, Tuner_GetState());
    EXPECT_EQ(0u, app_.app().hostMessages().size());
    EXPECT_EQ(0u, app_.ui().count(EVENT_STICK_READY));
}

TEST_F(StickAppFaults, BatchedAnswersArriveInOrder) {
    app_.start();
    ASSERT_TRUE(app_.readyEvents(1));
    lock(0);
    ASSERT_TRUE(app_.advanceUntil([] { return Tuner_GetState() == TUNER_STATE_LOCKED; }));
    // Connecting and locking have already produced messages, so the batch is measured as a
    // difference.
    const size_t before = sasMessagesToHost();
    // Two answers go out together, matching the two requests below. One more message to the host
    // then proves that they shared it.
    app_.sas().batchAnswers(2);
    TUNER_SendCmd(TUNER_CMD_GET_STATUS, nullptr, 0);
    TUNER_SendCmd(TUNER_CMD_GET_LOCK_STATUS, nullptr, 0);
    // The lock status was asked for last. Once its answer is here, the signal status must already
    // have been recorded, which the next check relies on.
    ASSERT_TRUE(waitForCall(StickNeighbour::LockStatus, [](const StickCall &) { return true; }));
    EXPECT_EQ(before + 1, sasMessagesToHost());
    const auto calls = callsTo(StickNeighbour::SignalStatus);
    ASSERT_EQ(1u, calls.size());
    // Bytes 14 and 15 carry the strength of 80 and the quality of 70 that stickConfig gives the
    // multiplex.
    EXPECT_EQ(80, calls[0].data[14]);
    EXPECT_EQ(70, calls[0].data[15]);
}

TEST_F(StickAppFaults, APushedFingerprintReachesTheMailCallback) {
    app_.start();
    ASSERT_TRUE(app_.readyEvents(1));
    // Both messages go in one push, so the rescan event checked at the end also shows that the
    // fingerprint did not swallow the message behind it.
    ASSERT_TRUE(app_.pushToHost({PrivateMessage{stick_tag::kCaMessage, fingerprint("HELLO")},
                                 PrivateMessage{stick_tag::kCaMessage, rescanRequest()}}));
    ASSERT_TRUE(app_.ui().waitForMails(1));
    const CaMsgInfo_t mail = app_.ui().mails()[0];
    EXPECT_EQ(CCAMSG_TYPE_FINGERPRINT, mail.m_wMsgType);
    EXPECT_EQ(5, mail.m_wDataLen);
    EXPECT_EQ(0, std::memcmp("HELLO", mail.m_bMsgData, 5));
    EXPECT_TRUE(app_.ui().waitForEvents(EVENT_CHANNEL_FORCE_SCAN));
}

TEST_F(StickAppFaults, LockLossAndLockFailures) {
    app_.start();
    ASSERT_TRUE(app_.readyEvents(1));
    // Set before the lock command, since the loss has to strike this very lock.
    app_.app().loseLock(1, 0);
    lock();
    ASSERT_TRUE(waitForCall(StickNeighbour::LockAnswer, [](const StickCall &) { return true; }));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 1}), callsTo(StickNeighbour::LockAnswer)[0].data);
    // The answer is recorded separately from the state change, so the idle state is awaited before
    // the next command is sent.
    ASSERT_TRUE(WaitUntil("the tuner idle after the lost lock",
                          [] { return Tuner_GetState() == TUNER_STATE_IDLE; }));

    TUNER_SendCmd(TUNER_CMD_GET_LOCK_STATUS, nullptr, 0); // the lost poll
    ASSERT_TRUE(waitForCall(StickNeighbour::LockStatus, [](const StickCall &) { return true; }));
    lock(7); // no such PLP
    ASSERT_TRUE(waitForCall(StickNeighbour::LockAnswer,
                            [](const StickCall &call) { return call.data[3] == 1; }));
    app_.app().forceLockResult(2);
    lock();
    // The answer to the lost lock ended in 1, so waiting for a 2 cannot pick up that earlier call.
    ASSERT_TRUE(waitForCall(StickNeighbour::LockAnswer,
                            [](const StickCall &call) { return call.data[3] == 2; }));
    const auto status = callsTo(StickNeighbour::LockStatus);
    ASSERT_EQ(1u, status.size());
    EXPECT_EQ(0, status[0].data[13]);
}

// How the module answers the connect request decides whether the stick
// becomes ready.
struct Variant {
    // Also becomes the last part of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char *name;
    SasConfirmation confirmation;
    bool ready;
};

// GoogleTest finds this through the argument's namespace; without it a failure would show the raw
// bytes of the struct.
void PrintTo(const Variant &variant, std::ostream *out) {
    *out << variant.name;
}

class StickAppConnectVariants : public StickAppFaults,
                                public ::testing::WithParamInterface<Variant> {};

TEST_P(StickAppConnectVariants, ConnectOrNot) {
    app_.sas().setConfirmation(GetParam().confirmation);
    app_.start();
    ASSERT_TRUE(app_.advanceUntil(
        [&] { return !app_.sas().received(tavello::vstick::tag::kSasConnectRequest).empty(); }));
    // Once the request is out, a connection takes far less than a second.
    EXPECT_EQ(GetParam().ready, app_.readyEvents(1, 1000));
    // Being ready must also mean that a lock gets through to the module.
    if (GetParam().ready) {
        lock();
        EXPECT_TRUE(app_.advanceUntil([&] { return locksSent() == 1; }));
    }
    // Leaves time for a late or second ready event, because the count below is exact while
    // readyEvents accepts more than one.
    app_.advanceUntil([] { return false; }, 500);
    EXPECT_EQ(GetParam().ready ? 1u : 0u, app_.ui().count(EVENT_STICK_READY));
}

// The name function yields names such as Variants/StickAppConnectVariants.ConnectOrNot/CutShort,
// where numbers would appear otherwise.
INSTANTIATE_TEST_SUITE_P(
    Variants, StickAppConnectVariants,
    ::testing::Values(Variant{"Established", SasConfirmation::Established, true},
                      Variant{"NoApplication", SasConfirmation::NoApplication, false},
                      Variant{"NoConnection", SasConfirmation::NoConnection, false},
                      Variant{"OtherIdentifier", SasConfirmation::OtherIdentifier, false},
                      Variant{"BeforeRequest", SasConfirmation::BeforeRequest, true},
                      Variant{"CutShort", SasConfirmation::CutShort, false}),
    [](const ::testing::TestParamInfo<Variant> &info) { return info.param.name; });

// The module closes the SAS session as soon as it is open and opens it
// again: the stick connects on the second session.
TEST_F(StickAppFaults, ASessionClosedAndReopenedConnects) {
    std::vector<SessionStep> script = tavello::vstick::defaultSessionScript();
    script.back().closeAndReopen = true;
    // Has to come before start(), which brings up the link and with it the sessions.
    app_.rig().module().setScript(script);
    app_.start();
    ASSERT_TRUE(app_.readyEvents(1));
    lock();
    ASSERT_TRUE(app_.advanceUntil([&] { return locksSent() == 1; }));
    // The lock must travel on the session that was connected, not on the one closed before it.
    EXPECT_EQ(app_.sas().connectedSession(), app_.sessionsOf(SAS_TAG_TUNER_LOCK)[0]);
}

} // namespace
