// The stick's private application on the real SAS resource: its
// connection, the walk over the messages of one SAS message and where each
// message goes. The stick's applications receive them, the upgrade's intake
// recorded on its way in and the tuner's answers by a recording listener.
#include "sas_link.h"

#include "stick_app_standins.h"
#include "trace_capture.h"
#include "ui_test_controller.h"
#include "wait_until.h"

#include "ciresource/sas_dongle.h"
#include "ciresource/sas_resource.h"
#include "runtime/event.h"
#include "stick/app/ccamsg.h"
#include "stick/app/stick_info.h"
#include "stick/app/tuner.h"
#include "stick/app/upgrade.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tavello::test;

// The connection is accepted when the confirmation's data starts with these eight bytes.
const Bytes kAppId = {'M', 'U', 'R', 'L', 'A', 'V', 'E', 'N'};

// Records the call before passing it on, so a test sees what arrived whatever the upgrade makes of
// it. The upgrade's own result goes back to the caller.
int recordedUpgradeIntake(uint16_t tag, const uint8_t *data, uint32_t length) {
    recordStickCall(StickNeighbour::Upgrade, tag, data, length);
    return SAS_UPGRADE_Process(tag, data, length);
}

class SasDongleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorded calls are shared by the tests of a process, so each test starts by clearing
        // them.
        clearStickCalls();
        // The initialiser is positional. The recording wrapper takes the place of the upgrade's
        // intake, and the other entries are the applications' own functions.
        const SAS_Dongle_Receivers receivers{Tuner_SASNotifyRsp, recordedUpgradeIntake,
                                             SAS_Dongle_SaveDongleInfo, CCAMsg_SasDataProc,
                                             SAS_Dongle_SaveCustomiseInfo};
        SAS_Dongle_SetReceivers(&receivers);
        recordTunerAnswers();
        ASSERT_EQ(0, SAS_Dongle_Register());
    }

    void connect() {
        link_.connect(1);
        // The confirmation is handled on another task. Until the ready event is out,
        // SAS_Dongle_SendMsg may still refuse with -1.
        ASSERT_TRUE(ui_.waitForEvents(EVENT_STICK_READY));
    }

    // Packs all messages into one SAS message, so that the application has to walk over them. Each
    // call uses the next message number.
    void fromStick(const std::vector<Bytes> &messages) {
        link_.apduFromModule(1, sasAsyncMessage(number_++, joined(messages)));
    }

    // Waits for at least n calls, so a test that needs an exact number must count again
    // afterwards.
    bool upgradeCalls(size_t n) {
        return WaitUntil(std::to_string(n) + " calls to the upgrade task",
                         [&] { return callsTo(StickNeighbour::Upgrade).size() >= n; });
    }

    SasLink link_;
    UiTestController &ui_ = UiTestController::install({EVENT_STICK_READY, EVENT_STICK_CAM_INFO});
    TraceCapture trace_;
    uint8_t number_ = 0;
};

TEST_F(SasDongleTest, TheConfirmationMustNameTheApplication) {
    // Ten bytes whose first eight are the identifier: bytes after the name do not matter, while
    // one byte too few or one wrong letter does.
    const Bytes longer = joined({kAppId, {0x01, 0x02}});
    const Bytes shorter(kAppId.begin(), kAppId.end() - 1);
    const Bytes other = {'M', 'U', 'R', 'L', 'A', 'V', 'E', 'X'};
    EXPECT_EQ(-1, SAS_Dongle_Callback(0, 4, SAS_CALLBACK_CONNECTED, shorter.data(), 7));
    EXPECT_EQ(-1, SAS_Dongle_Callback(0, 4, SAS_CALLBACK_CONNECTED, other.data(), 8));
    EXPECT_EQ(-1, SAS_Dongle_Callback(0, 4, SAS_CALLBACK_CONNECTED, nullptr, 8));
    // Three calls were refused but only two leave this line, so one of the refusals is silent.
    EXPECT_EQ(2u, trace_.count("SAS_Dongle_Callback()- invalid data."));
    // The refused confirmations must not have left a session behind that could be sent on.
    EXPECT_EQ(-1, SAS_Dongle_SendMsg(SAS_TAG_CUSTOMISATION,
                                     reinterpret_cast<const uint8_t *>("GCST"), 4));

    EXPECT_EQ(0, SAS_Dongle_Callback(0, 4, SAS_CALLBACK_CONNECTED, longer.data(), 10));
    ASSERT_TRUE(ui_.waitForEvents(EVENT_STICK_READY));
    EXPECT_EQ(0, SAS_Dongle_Callback(0, 4, 7, longer.data(), 10)); // other kinds: ignored
    EXPECT_TRUE(ui_.events(EVENT_STICK_READY)[0].payload.empty());
    // The ignored kind carried a valid identifier and still raised no second ready event.
    EXPECT_EQ(1u, ui_.count(EVENT_STICK_READY));
}

TEST_F(SasDongleTest, MessagesGoOutOnTheConfirmedSession) {
    const uint8_t letters[] = {'G', 'C', 'S', 'T'};
    EXPECT_EQ(-1, SAS_Dongle_SendMsg(SAS_TAG_CUSTOMISATION, letters, 4));
    connect();
    // Missing or empty data is refused on a connected session too. The one message waited for
    // below is therefore the first that went out.
    EXPECT_EQ(-1, SAS_Dongle_SendMsg(SAS_TAG_CUSTOMISATION, nullptr, 4));
    EXPECT_EQ(-1, SAS_Dongle_SendMsg(SAS_TAG_CUSTOMISATION, letters, 0));
    EXPECT_EQ(0, SAS_Dongle_SendMsg(SAS_TAG_CUSTOMISATION, letters, 4));
    ASSERT_TRUE(link_.waitForStickMessages(1));
    const SentStickMessage sent = link_.stickMessages()[0];
    EXPECT_EQ(1, sent.ssnb);
    EXPECT_EQ(SAS_TAG_CUSTOMISATION, sent.tag);
    EXPECT_EQ((Bytes{'G', 'C', 'S', 'T'}), sent.data);
}

TEST_F(SasDongleTest, MessagesFromAnotherSessionAreRefused) {
    connect();
    const Bytes message = stickMessage(SAS_TAG_STICK_TYPE_RSP, {'A'});
    // The confirmed session is 1 and this message names 2. The callback runs on the test's own
    // thread, so its trace line can be checked without waiting.
    EXPECT_EQ(-1, SAS_Dongle_Callback(0, 2, SAS_CALLBACK_MESSAGE, message.data(),
                                      static_cast<uint32_t>(message.size())));
    EXPECT_TRUE(trace_.contains("the sas session is not connected"));
    EXPECT_TRUE(callsTo(StickNeighbour::Upgrade).empty());
}

TEST_F(SasDongleTest, TheWalkStopsWhereAMessageRunsPastTheEnd) {
    connect();
    Bytes cut = stickMessage(SAS_TAG_STICK_TYPE_RSP, {'B', 'B'});
    // The second message now claims ten data bytes. Behind its header come only its own two and
    // the five of the message 'C', seven in all, so the walk ends there and 'C' is lost with it.
    cut[3] = 10;
    fromStick({stickMessage(SAS_TAG_STICK_TYPE_RSP, {'A'}), cut,
               stickMessage(SAS_TAG_STICK_TYPE_RSP, {'C'})});
    // A last message without data is not handed on.
    fromStick(
        {stickMessage(SAS_TAG_UPGRADE_NOTICE, {'D'}), stickMessage(SAS_TAG_UPGRADE_NOTICE, {})});
    ASSERT_TRUE(upgradeCalls(2));
    // Two calls are already in. The pause gives a wrongly delivered third one time to show up
    // before the exact count is taken.
    EXPECT_TRUE(link_.quietFor());
    const auto calls = callsTo(StickNeighbour::Upgrade);
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(SAS_TAG_STICK_TYPE_RSP, calls[0].value);
    EXPECT_EQ((Bytes{'A'}), calls[0].data);
    EXPECT_EQ(SAS_TAG_UPGRADE_NOTICE, calls[1].value);
}

TEST_F(SasDongleTest, ALockAnswerAndAStatusAnswerReachTheTunerInOrder) {
    ASSERT_EQ(0, Tuner_Init());
    connect();
    Bytes status(16, 0);
    status[13] = 1;
    // Both answers travel in one SAS message, so their order rests on the walk alone. Were they
    // handed on the other way round, the status answer would find the tuner not yet locked.
    fromStick({stickMessage(SAS_TAG_TUNER_LOCK_RSP, {0, 0, 0, 0}),
               stickMessage(SAS_TAG_TUNER_STATUS_RSP, status)});
    // The tuner takes a status answer only once the lock answer has locked
    // it.
    ASSERT_TRUE(waitForCall(StickNeighbour::SignalStatus, [](const StickCall &) { return true; }));
    EXPECT_EQ(TUNER_STATE_LOCKED, callsTo(StickNeighbour::SignalStatus)[0].value);
    ASSERT_EQ(1u, callsTo(StickNeighbour::LockAnswer).size());
}

TEST_F(SasDongleTest, WithoutReceiversTheMessagesAreTracedAndDropped) {
    // Takes away the receivers that SetUp installed. Connecting still works, since the ready event
    // does not depend on them.
    SAS_Dongle_SetReceivers(nullptr);
    connect();
    // Three messages with three different tags: a trace line for each shows that a dropped message
    // does not stop the walk.
    fromStick({stickMessage(SAS_TAG_STICK_TYPE_RSP, {'A'}), stickMessage(SAS_TAG_CA_MESSAGE, {1}),
               stickMessage(SAS_TAG_TUNER_LOCK_RSP, {0, 0, 0, 0})});
    EXPECT_TRUE(trace_.waitFor("SAS_Dongle_Callback()-no receiver for tag 0x22."));
    EXPECT_TRUE(trace_.waitFor("SAS_Dongle_Callback()-no receiver for tag 0x23."));
    EXPECT_TRUE(trace_.waitFor("SAS_Dongle_Callback()-no receiver for tag 0x4."));
    EXPECT_TRUE(callsTo(StickNeighbour::Upgrade).empty());
}

TEST_F(SasDongleTest, DeviceInformationGoesToTheUpgradeThenBecomesEvent13) {
    connect();
    const std::string info = "K1##V1.2-105##M7##0001E240";
    // The unknown tag 0x63 stands between two known ones, so the failure traced for the last
    // message also proves that the walk went on past it.
    fromStick({stickMessage(SAS_TAG_DEVICE_INFO_RSP, Bytes(info.begin(), info.end())),
               stickMessage(0x63, {1}), stickMessage(SAS_TAG_CA_MESSAGE, {0x40})});
    ASSERT_TRUE(ui_.waitForEvents(EVENT_STICK_CAM_INFO));
    // Read without waiting, because the upgrade is called before the event is raised.
    ASSERT_EQ(1u, callsTo(StickNeighbour::Upgrade).size());
    EXPECT_EQ(SAS_TAG_DEVICE_INFO_RSP, callsTo(StickNeighbour::Upgrade)[0].value);
    // The expected text is eleven characters long and starts 200 bytes into the event's payload.
    EXPECT_EQ(std::string("42950907529"),
              std::string(reinterpret_cast<const char *>(
                              ui_.events(EVENT_STICK_CAM_INFO)[0].payload.data() + 200),
                          11));
    // No task "ccamsg" runs here: the hand-over fails and is traced.
    EXPECT_TRUE(trace_.waitFor("SAS_Dongle_Callback()-other tag 0x63."));
    EXPECT_TRUE(trace_.waitFor("SAS_Dongle_Callback() - CCAMsg_SasDataProc failed."));
}

} // namespace
