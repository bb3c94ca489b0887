// The zapper's switch on the real PSI/SI tables and status monitors: what it
// sends to the tuner, the play task and the SI version monitor for each
// answer of the stick and each PAT, PMT and time-out.
#include "zap_rig.h"

#include "si_neighbour_standins.h"
#include "streamkit/si_table_builder.h"
#include "wait_until.h"

#include "play/play.h"
#include "psisi.h"
#include "runtime/apptimer.h"
#include "si/si_monitor.h"
#include "stick/app/tuner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

namespace fs = std::filesystem;

// Three of the services below share this transport stream and only kOtherTs lies on the other, so
// a test picks by its record whether a switch has to tune.
constexpr uint16_t kTsId = 8465;
constexpr uint16_t kOtherTsId = 8466;
constexpr uint32_t kFrequency = 474000;
constexpr uint32_t kOtherFrequency = 482000;
constexpr uint16_t kPmtPid = 0x300;

// The last arguments are the PLP id and the profile. kFirst and kSamePlp agree in stream,
// frequency and PLP, so going from one to the other needs no tuning; kOtherPlp differs in PLP and
// profile only.
const dvb_service_t kFirst = t2Service(kTsId, 0x101, kFrequency, 0);
const dvb_service_t kSamePlp = t2Service(kTsId, 0x102, kFrequency, 0);
const dvb_service_t kOtherPlp = t2Service(kTsId, 0x103, kFrequency, 1, 1);
const dvb_service_t kOtherTs = t2Service(kOtherTsId, 0x201, kOtherFrequency, 0);

Bytes pid(uint16_t value) {
    return U16(value);
}

// The program number is what the zapper compares with the service it is switching to, and the
// version comes back in the start record of the version monitor. The single stream in the body
// only gives the section some content.
Bytes pmtOf(uint16_t programNumber, uint8_t version = 0) {
    return PmtSection(programNumber, PmtBody({}, {PmtStream(0x24, 0x100)}), version);
}

class ZapperTest : public ZapRig {
protected:
    // The list is filled before the zapper task starts, so the first switch of a test already
    // finds its service there.
    void SetUp() override {
        ZapRig::SetUp();
        for (const dvb_service_t &record : {kFirst, kSamePlp, kOtherPlp, kOtherTs}) {
            addToList(record);
        }
        startModules(true);
    }

    // Commands are only posted by the tests and handled on the zapper's own task, so the state
    // means something only after settle().
    static uint8_t state() { return ZAPPER_GetState(); }
    // {PMT PID, PMT version} of each start of the SI version monitor.
    static std::vector<std::pair<uint16_t, uint8_t>> monitorStartedOn() {
        std::vector<std::pair<uint16_t, uint8_t>> started;
        for (const ZAPPER_MonitorStart_t &record : monitorStarts()) {
            started.emplace_back(record.m_wPmtPid, record.m_bPmtVersion);
        }
        return started;
    }
    using Started = std::vector<std::pair<uint16_t, uint8_t>>;
    static size_t tunings() { return lockCommands().size(); }

    // Switch, lock, PAT and PMT: the service plays.
    void play(const dvb_service_t &record, uint8_t version = 0) {
        switchTo(record.m_stService);
        settle();
        // A switch within the same stream and PLP goes straight to waiting for the PAT. The lock
        // answer is therefore sent only if the zapper has really tuned, and the settle() before it
        // makes the state current.
        if (state() == ZAPPER_STATE_LOCKING) {
            zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0));
        }
        // Both table answers travel under the same command, so their order matters: first the two
        // bytes of the PMT PID found in the PAT, then the whole PMT section.
        zapper(ZAPPER_CMD_FILTER_DATA, pid(kPmtPid));
        zapper(ZAPPER_CMD_FILTER_DATA, pmtOf(record.m_stService.m_dwServiceId, version));
        settle();
        ASSERT_EQ(ZAPPER_STATE_IDLE, state());
    }

    // Up to the PAT of the service: switched and locked.
    void waitForPat(const dvb_service_t &record) {
        switchTo(record.m_stService);
        zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0));
        settle();
        ASSERT_EQ(ZAPPER_STATE_WAIT_PAT, state());
    }

    // A file that cannot be opened yields empty bytes, so a comparison with a service key then
    // fails instead of stopping the test.
    static Bytes fileBytes(const std::string &path) {
        std::ifstream file(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(ZapperTest, ASwitchTunesLocksAndHandsThePmtToThePlayTask) {
    play(kFirst, 5);

    ASSERT_EQ(1u, tunings());
    const TunerBaseParam tuning = lockCommands()[0];
    EXPECT_EQ(kFrequency, tuning.m_dwFrequency);
    // PLP 0 and profile 0 leave the whole modulation word at zero.
    EXPECT_EQ(0u, tuning.m_dwModulation);
    EXPECT_EQ(TUNER_TYPE_DVBT2, tuning.m_bTunerType);
    EXPECT_EQ(1u, captionStops().calls().size());
    const auto pmts = playCommands().calls(PLAY_CMD_PMT_DATA);
    ASSERT_EQ(1u, pmts.size());
    EXPECT_EQ(pmtOf(0x101, 5), pmts[0].data);
    EXPECT_EQ(1u, playCommands().count(PLAY_CMD_ES_DECODE_START));
    // Each table is closed once its answer is taken, which gives the slots back for the next
    // switch.
    EXPECT_FALSE(tableOpen(PSISI_PID_PAT, PSISI_TID_PAT));
    EXPECT_FALSE(tableOpen(kPmtPid, PSISI_TID_PMT));
    EXPECT_EQ(PSISI_STATUS_IDLE, PSISI_GetPsisiTaskStatus());

    ASSERT_TRUE(events_->waitForEvents(EVENT_SERVICE_PLAYING));
    EXPECT_EQ(keyBytes(kFirst.m_stService), events_->events(EVENT_SERVICE_PLAYING)[0].payload);
    // The last service is stored as the raw bytes of its key, and the temporary file must be gone
    // when the new one is in place.
    EXPECT_EQ(keyBytes(kFirst.m_stService), fileBytes(dataFile("configfile.txt")));
    EXPECT_FALSE(fs::exists(dataFile("configfile.txt.tmp")));
    ASSERT_EQ((Started{{kPmtPid, 5}}), monitorStartedOn());
    EXPECT_EQ(keyBytes(kFirst.m_stService), keyBytes(monitorStarts()[0].m_stService));
}

TEST_F(ZapperTest, SwitchingAgainToTheSameServiceOnlyRestartsThePolls) {
    play(kFirst);
    // The counts are taken after the first switch because that switch has sent such commands
    // itself. The test clock stands still from here on, so the one further lock request comes from
    // the second switch and not from a timer.
    const size_t lockPolls = tunerCommands().count(TUNER_CMD_GET_LOCK_STATUS);
    const size_t closes = playCommands().count(PLAY_CMD_ES_CLOSE);
    switchTo(kFirst.m_stService);
    settle();
    EXPECT_EQ(1u, tunings());
    EXPECT_EQ(closes, playCommands().count(PLAY_CMD_ES_CLOSE));
    EXPECT_EQ(lockPolls + 1, tunerCommands().count(TUNER_CMD_GET_LOCK_STATUS));
    EXPECT_EQ(1u, captionStops().calls().size());
}

TEST_F(ZapperTest, OnTheSameTransportStreamOnlyAnotherPlpIsTuned) {
    play(kFirst);
    switchTo(kSamePlp.m_stService);
    settle();
    // Still the tuning of play(kFirst): the zapper skips the lock and opens the PAT at once.
    EXPECT_EQ(1u, tunings());
    EXPECT_EQ(ZAPPER_STATE_WAIT_PAT, state());
    EXPECT_TRUE(tableOpen(PSISI_PID_PAT, PSISI_TID_PAT));

    // These two end the switch to kSamePlp. No settle() is needed before the next switch, as the
    // zapper handles its commands in the order they were posted.
    zapper(ZAPPER_CMD_FILTER_DATA, pid(kPmtPid));
    zapper(ZAPPER_CMD_FILTER_DATA, pmtOf(0x102));
    switchTo(kOtherPlp.m_stService);
    settle();
    ASSERT_EQ(2u, tunings());
    EXPECT_EQ(ZAPPER_STATE_LOCKING, state());
    // The PLP id sits in bits 16 to 23 and the profile from bit 24, so PLP 1 with profile 1 gives
    // 0x01010000.
    EXPECT_EQ(uint32_t{1} << 16 | uint32_t{1} << 24, lockCommands()[1].m_dwModulation);
}

TEST_F(ZapperTest, AFailedLockWaitsForTheLockStatusPollToTuneAgain) {
    switchTo(kFirst.m_stService);
    // Code 1 is a lock that failed without a tuner error: the zapper stays in the locking state
    // and sends no new tuning by itself.
    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(1));
    settle();
    EXPECT_EQ(ZAPPER_STATE_LOCKING, state());
    EXPECT_EQ(1u, tunings());

    // Each unlocked answer of the poll tunes once, so the first tuning and these two make three.
    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(0));
    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(0));
    settle();
    EXPECT_EQ(3u, tunings());
    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0));
    settle();
    EXPECT_EQ(ZAPPER_STATE_WAIT_PAT, state());
    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(1)); // the lock came back: once more
    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(1));
    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(2));
    settle();
    // Only the change from unlocked to locked adds a tuning, the fourth; the repeated 1 and the 2
    // after it add none. That tuning also takes the zapper from waiting for the PAT back to
    // locking.
    EXPECT_EQ(4u, tunings());
    EXPECT_EQ(ZAPPER_STATE_LOCKING, state());
    EXPECT_EQ(1u, tunerCommands().count(TUNER_CMD_RESET));
}

TEST_F(ZapperTest, ALockRegainedAfterTheSwitchTakesThePatAndPmtAgain) {
    play(kFirst);
    ASSERT_EQ(PSISI_STATUS_IDLE, PSISI_GetPsisiTaskStatus());
    // The lost lock makes the zapper tune again although the service was already playing, so the
    // lock answer that follows starts the table part of the switch anew.
    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(0));
    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0));
    settle();
    EXPECT_EQ(ZAPPER_STATE_WAIT_PAT, state());
    EXPECT_EQ(PSISI_STATUS_ZAPPING, PSISI_GetPsisiTaskStatus());
    // Two stop posts are expected by now. With none at all the unsigned subtraction wraps to a
    // huge number, so the check fails then too.
    EXPECT_EQ(1u, postsTo(Neighbour::Monitor, MONITOR_PSISI_CMD_STOP).size() - 1);
    zapper(ZAPPER_CMD_FILTER_DATA, pid(kPmtPid));
    zapper(ZAPPER_CMD_FILTER_DATA, pmtOf(0x101));
    settle();
    // The second PMT has the same version as the first and still goes to the play task, and the
    // version monitor is started again as well.
    EXPECT_EQ(2u, playCommands().calls(PLAY_CMD_PMT_DATA).size());
    EXPECT_EQ(2u, monitorStarts().size());
}

// A switch that tunes starts the lock history anew. An answer without lock
// from before it (the idle tuner before the first switch, the old service's
// lost lock) is not a lock that came back: the switch's own lock is not
// tuned once more, which would start the whole switch again. And the lock
// poll asks only once the tuning is on its way (the tuner answers nothing
// while it locks), so no answer taken on the old tuning follows the switch.
TEST_F(ZapperTest, ASwitchThatTunesStartsANewLockHistory) {
    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(0));
    play(kFirst);
    const std::vector<RecordedCall> calls = tunerCommands().calls();
    // Gives the position of the first such command in the copied record, or the size of the record
    // if it was never sent.
    const auto firstOf = [&calls](uint32_t command) {
        return std::find_if(calls.begin(), calls.end(),
                            [command](const RecordedCall &call) { return call.value == command; }) -
               calls.begin();
    };
    // Makes sure that a lock request was sent at all. Without this check a missing one would have
    // the highest position, and the order below would seem to be kept.
    ASSERT_LT(firstOf(TUNER_CMD_GET_LOCK_STATUS), calls.end() - calls.begin());
    EXPECT_LT(firstOf(TUNER_CMD_LOCK), firstOf(TUNER_CMD_GET_LOCK_STATUS));
    // Had the unlocked answer from before the switch been remembered, this locked one would count
    // as a regained lock and bring a second tuning.
    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(1));
    settle();
    EXPECT_EQ(1u, tunings());
    EXPECT_EQ(ZAPPER_STATE_IDLE, state());

    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(0)); // the lock is lost: tuned again
    settle();
    ASSERT_EQ(2u, tunings());
    // The tuning after the lost lock is still under way here. The new switch replaces it with the
    // third tuning, and the locked answer that follows must not add a fourth.
    play(kOtherTs);
    zapper(ZAPPER_CMD_TUNER_STATUS, lockStatus(1));
    settle();
    EXPECT_EQ(3u, tunings());
    EXPECT_EQ(ZAPPER_STATE_IDLE, state());
    // One PMT for each play(); the repeated tuning of kFirst was overtaken before it got to a PAT.
    EXPECT_EQ(2u, playCommands().calls(PLAY_CMD_PMT_DATA).size());
}

TEST_F(ZapperTest, TunerErrorsResetTheTunerAndTuneWithoutThenWithThePlp) {
    switchTo(kOtherPlp.m_stService);
    // Lock code 2 is a tuner error and leads to a reset. The response with code 1 says that the
    // reset failed, so the reset is sent again, which makes two before anything is tuned.
    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(2));
    zapper(ZAPPER_CMD_TUNER_RESET_RSP, lockAnswer(1));
    settle();
    EXPECT_EQ(2u, tunerCommands().count(TUNER_CMD_RESET));

    zapper(ZAPPER_CMD_TUNER_RESET_RSP, lockAnswer(0));
    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0));
    settle();
    const auto tuned = lockCommands();
    ASSERT_EQ(3u, tuned.size());
    // With no PLP chosen, the upper half of the word that otherwise holds PLP and profile is all
    // ones. The lock on it only leads to the third tuning, now with the service's own values.
    EXPECT_EQ(0xFFFF0000u, tuned[1].m_dwModulation);
    EXPECT_EQ(uint32_t{1} << 16 | uint32_t{1} << 24, tuned[2].m_dwModulation);
    EXPECT_EQ(ZAPPER_STATE_LOCKING, state());
    // The PAT is not asked for until the tuning with the PLP has locked, so the first good lock
    // answer must leave the table closed.
    EXPECT_FALSE(tableOpen(PSISI_PID_PAT, PSISI_TID_PAT));

    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0));
    settle();
    EXPECT_EQ(ZAPPER_STATE_WAIT_PAT, state());
    EXPECT_TRUE(tableOpen(PSISI_PID_PAT, PSISI_TID_PAT));
}

TEST_F(ZapperTest, APatWithoutTheServiceEndsTheSwitchWithoutPmt) {
    waitForPat(kFirst);
    // PID 0x1FFF in place of a PMT PID says that the PAT does not list the service.
    zapper(ZAPPER_CMD_FILTER_DATA, pid(0x1FFF));
    settle();
    EXPECT_EQ(ZAPPER_STATE_IDLE, state());
    EXPECT_FALSE(tableOpen(PSISI_PID_PAT, PSISI_TID_PAT));
    // The PMT filter counts as finished although none was opened. The monitor is still started, on
    // PID 0x1FFF and with 0xFF where no PMT version is known.
    EXPECT_EQ(1, PSISI_IsFinishPmtFilter());
    EXPECT_TRUE(playCommands().calls(PLAY_CMD_PMT_DATA).empty());
    EXPECT_EQ((Started{{0x1FFF, 0xFF}}), monitorStartedOn());
    EXPECT_TRUE(events_->waitForEvents(EVENT_SERVICE_NOT_IN_TS));
}

TEST_F(ZapperTest, APmtOfAnotherProgramIsIgnoredUntilThePmtTimesOut) {
    // This service has PLP 1 and profile 1, so the two values in the monitor's start record can be
    // told from zeros.
    waitForPat(kOtherPlp);
    zapper(ZAPPER_CMD_FILTER_DATA, pid(kPmtPid));
    // Program 0x999 is not service 0x103: the section is passed over and the table stays open for
    // the right one.
    zapper(ZAPPER_CMD_FILTER_DATA, pmtOf(0x999));
    settle();
    EXPECT_EQ(ZAPPER_STATE_WAIT_PMT, state());
    EXPECT_TRUE(tableOpen(kPmtPid, PSISI_TID_PMT));

    // The time-out names its table by PID and table id, two bytes each. The monitor then starts on
    // the PMT PID, which is known from the PAT, but without a version.
    zapper(ZAPPER_CMD_FILTER_TIMEOUT, Cat({pid(kPmtPid), U16(PSISI_TID_PMT)}));
    settle();
    EXPECT_EQ(ZAPPER_STATE_IDLE, state());
    EXPECT_TRUE(playCommands().calls(PLAY_CMD_PMT_DATA).empty());
    ASSERT_EQ((Started{{kPmtPid, 0xFF}}), monitorStartedOn());
    EXPECT_EQ(1, monitorStarts()[0].m_abT2Para[0]); // PLP id
    EXPECT_EQ(1, monitorStarts()[0].m_abT2Para[1]); // profile
    EXPECT_TRUE(events_->waitForEvents(EVENT_SERVICE_NOT_IN_TS));
    EXPECT_EQ(0u, events_->count(EVENT_SERVICE_PLAYING));
}

TEST_F(ZapperTest, ALateLockAnswerIsHandledForTheNewSwitch) {
    switchTo(kFirst.m_stService);
    switchTo(kOtherTs.m_stService);
    // A lock answer holds a code and nothing that names its tuning, so the zapper takes it for the
    // switch now under way and goes on to the PAT of kOtherTs.
    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0)); // meant for the first tuning
    settle();
    EXPECT_EQ(2u, tunings());
    EXPECT_EQ(ZAPPER_STATE_WAIT_PAT, state());
    EXPECT_EQ(kOtherTsId, PSISI_GetCurTsId());
    zapper(ZAPPER_CMD_FILTER_DATA, pid(kPmtPid));
    zapper(ZAPPER_CMD_FILTER_DATA, pmtOf(0x201));
    ASSERT_TRUE(events_->waitForEvents(EVENT_SERVICE_PLAYING));
    EXPECT_EQ(keyBytes(kOtherTs.m_stService), events_->events(EVENT_SERVICE_PLAYING)[0].payload);
}

TEST_F(ZapperTest, AServiceOutsideTheListClosesTheStreamsAndStartsTheMonitorOnTheKey) {
    // No record in the list has this key. The zapper has nothing to tune from, so it closes the
    // running streams and hands the key itself to the monitor, with PLP and profile zero.
    const ServiceKey unknown{1, 2, 3, TUNER_TYPE_DVBT2, 0, kFrequency};
    switchTo(unknown);
    settle();
    EXPECT_EQ(1u, playCommands().count(PLAY_CMD_ES_CLOSE));
    EXPECT_TRUE(events_->waitForEvents(EVENT_SERVICE_NOT_IN_LIST));
    EXPECT_EQ(0u, tunings());
    ASSERT_EQ((Started{{0x1FFF, 0xFF}}), monitorStartedOn());
    const ZAPPER_MonitorStart_t start = monitorStarts()[0];
    EXPECT_EQ(0, start.m_abT2Para[0] | start.m_abT2Para[1]);
    EXPECT_EQ(keyBytes(unknown), keyBytes(start.m_stService));
}

TEST_F(ZapperTest, AnUnwritableLastServiceFileLeavesTheOldOneAndTheSwitchCompletes) {
    play(kFirst);
    // A directory of that name keeps the temporary file from being opened for writing, so the
    // stored key must remain that of kFirst while the second service plays all the same.
    fs::create_directory(dataFile("configfile.txt.tmp")); // the new file cannot be made
    play(kSamePlp);
    EXPECT_TRUE(trace_.contains("GetLastWatchedServiceFromFile()- invalid parameters."));
    EXPECT_EQ(keyBytes(kFirst.m_stService), fileBytes(dataFile("configfile.txt")));
    ASSERT_TRUE(events_->waitForEvents(EVENT_SERVICE_PLAYING, 2));
    EXPECT_EQ(2u, monitorStarts().size());
}

TEST_F(ZapperTest, NoFreeTableForThePatEndsTheSwitchWithoutRetrying) {
    switchTo(kFirst.m_stService);
    // The switch has to be handled before the slots are filled, so that the zapper gets to the PAT
    // with none left.
    settle();
    const uint16_t filter[] = {0x0000};
    // Each round opens a filter on a PID of its own, and the first refusal ends the loop with
    // every slot taken. The counter moves only after a success.
    for (uint16_t table = 0; PSISI_StartTableFilter(0x1000 + table, 0x42, filter, 1) == 0;) {
        ++table;
    }
    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0));
    settle();
    EXPECT_EQ(ZAPPER_STATE_IDLE, state());
    EXPECT_EQ((Started{{0x1FFF, 0xFF}}), monitorStartedOn());
}

TEST_F(ZapperTest, InstallAndResetForgetTheServiceAndResetStopsDecoding) {
    play(kFirst);
    zapper(ZAPPER_CMD_RESET);
    settle();
    // A reset without data is the one that stops decoding. The install command further down ends
    // its switch without a second stop, so the count is still one at the end.
    EXPECT_EQ(1u, playCommands().count(PLAY_CMD_ES_DECODE_STOP));
    switchTo(kFirst.m_stService); // no longer the current service: tuned again
    zapper(ZAPPER_CMD_CHANNEL_INSTALL);
    settle();
    EXPECT_EQ(2u, tunings());
    EXPECT_EQ(ZAPPER_STATE_IDLE, state());
    EXPECT_EQ(1u, playCommands().count(PLAY_CMD_ES_DECODE_STOP));
}

// A switch on the same stream asked for while the stick was reset waits for
// a PAT the stick no longer sends; the stick-ready reset makes it again,
// from the tuning on, and it ends in playing.
TEST_F(ZapperTest, TheStickReadyResetMakesASwitchUnderWayAgain) {
    play(kFirst);
    // Same stream and PLP, so this switch waits for its PAT without having tuned; the second
    // tuning below can then come only from the reset.
    switchTo(kSamePlp.m_stService);
    settle();
    ASSERT_EQ(ZAPPER_STATE_WAIT_PAT, state());
    const uint8_t stickReady = ZAPPER_RESET_STICK_READY;
    zapper(ZAPPER_CMD_RESET, {stickReady});
    settle();
    EXPECT_EQ(2u, tunings());
    EXPECT_EQ(ZAPPER_STATE_LOCKING, state());
    // A switch that is made again is no end of the service, so decoding is not stopped.
    EXPECT_EQ(0u, playCommands().count(PLAY_CMD_ES_DECODE_STOP));
    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0));
    zapper(ZAPPER_CMD_FILTER_DATA, pid(kPmtPid));
    zapper(ZAPPER_CMD_FILTER_DATA, pmtOf(0x102));
    ASSERT_TRUE(events_->waitForEvents(EVENT_SERVICE_PLAYING, 2));
    EXPECT_EQ(keyBytes(kSamePlp.m_stService), events_->events(EVENT_SERVICE_PLAYING)[1].payload);

    // Once idle, the stick-ready reset forgets the service as any reset.
    zapper(ZAPPER_CMD_RESET, {stickReady});
    settle();
    EXPECT_EQ(2u, tunings());
    EXPECT_EQ(1u, playCommands().count(PLAY_CMD_ES_DECODE_STOP));
}

// The stick leaves while a switch on the same stream waits for its PAT: the
// switch is made again once the stick is ready, and ends in playing. A
// reset of the user interface in between ends it instead.
TEST_F(ZapperTest, ASwitchUnderWayWhenTheStickLeavesIsMadeWhenItIsReady) {
    const uint8_t stickOut = ZAPPER_RESET_STICK_OUT;
    const uint8_t stickReady = ZAPPER_RESET_STICK_READY;
    play(kFirst);
    switchTo(kSamePlp.m_stService);
    // The switch is dropped to idle here but remembered, which shows only when the ready reset
    // tunes for it.
    zapper(ZAPPER_CMD_RESET, {stickOut});
    settle();
    EXPECT_EQ(ZAPPER_STATE_IDLE, state());
    zapper(ZAPPER_CMD_RESET, {stickReady});
    settle();
    ASSERT_EQ(2u, tunings());
    EXPECT_EQ(ZAPPER_STATE_LOCKING, state());
    zapper(ZAPPER_CMD_LOCK_STATUS, lockAnswer(0));
    zapper(ZAPPER_CMD_FILTER_DATA, pid(kPmtPid));
    zapper(ZAPPER_CMD_FILTER_DATA, pmtOf(0x102));
    ASSERT_TRUE(events_->waitForEvents(EVENT_SERVICE_PLAYING, 2));
    EXPECT_EQ(keyBytes(kSamePlp.m_stService), events_->events(EVENT_SERVICE_PLAYING)[1].payload);

    switchTo(kOtherTs.m_stService);
    zapper(ZAPPER_CMD_RESET, {stickOut});
    // The reset without data clears the remembered switch, so the ready reset after it finds
    // nothing to make again. The tunings stay at three: kFirst, the repeated kSamePlp and
    // kOtherTs.
    zapper(ZAPPER_CMD_RESET);
    zapper(ZAPPER_CMD_RESET, {stickReady});
    settle();
    EXPECT_EQ(3u, tunings()) << "only the switch itself tuned";
    EXPECT_EQ(ZAPPER_STATE_IDLE, state());
}

TEST_F(ZapperTest, TheBroadcastTimeGoesOutEveryThirtySecondsAfterASwitch) {
    clock_->advanceInSteps(31000, 500);
    // Without this, events still on their way would be missed and the count of zero would prove
    // nothing.
    settleEvents();
    EXPECT_EQ(0u, events_->count(EVENT_CURRENT_TIME));
    switchTo(kFirst.m_stService);
    settle();
    // 61 s hold two periods of 30 s, ending at 30 and 60 s after the switch.
    clock_->advanceInSteps(61000, 500);
    ASSERT_TRUE(events_->waitForEvents(EVENT_CURRENT_TIME, 2));
    EXPECT_EQ(4u, events_->events(EVENT_CURRENT_TIME)[0].payload.size());
}

TEST_F(ZapperTest, ShortOrEmptyMessagesAreRefused) {
    switchTo(kFirst.m_stService);
    // Two bytes where the code takes four, then a key cut to three bytes, a time-out without its
    // table id and a reset response without a code. None may touch the switch under way, which
    // therefore stays in the locking state with its one tuning.
    zapper(ZAPPER_CMD_LOCK_STATUS, {0, 0});
    zapper(ZAPPER_CMD_SWITCH, {1, 2, 3});
    zapper(ZAPPER_CMD_FILTER_TIMEOUT, {0, 0});
    zapper(ZAPPER_CMD_TUNER_RESET_RSP);
    settle();
    EXPECT_EQ(ZAPPER_STATE_LOCKING, state());
    EXPECT_EQ(1u, tunings());
    for (const char *line :
         {"ProcessLockStatusCmd()- invalid parameters.", "ProcessSwithCmd()- invalid parameters.",
          "ProcessFilterTimeoutCmd()- invalid parameters.",
          "ProcessZapperTunerResetRspCmd()- invalid parameters."}) {
        EXPECT_TRUE(trace_.contains(line)) << line;
    }
}

} // namespace
} // namespace tavello::test
