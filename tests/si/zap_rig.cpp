/*
 * Runs the zapper and the monitors on the real runtime, events, timers and demultiplexer, and
 * records what they send to the tuner, the play task and the captions. The wrapped functions at
 * the end feed the recorders that the tests read back. SetUp comes first, then startModules where
 * a test needs the modules. The zapper works on its own task, so a test calls settle, or
 * settleEvents for events, before it checks that something did not happen.
 */
#include "zap_rig.h"

#include "si/si_monitor.h"
#include "si_neighbour_standins.h"
#include "wait_until.h"

#include "psisi_table_slots.h"
#include "runtime/apptimer.h"
#include "runtime/event.h"
#include "runtime/sm.h"
#include "si/channel_list.h"
#include "si/status_monitor.h"
#include "stick/app/tuner.h"
#include "stick/link/demux.h"

#include <cstring>

namespace tavello::test {

namespace {

// SetUp has to list this event, or settleEvents would wait for one that the recorder does not
// collect.
constexpr uint32_t kMarkerEvent = 100;
constexpr uint32_t kMarkerCommand = 0x7E;

} // namespace

// The reference is bound once, at the first call, so the wrapper that records and the test that
// reads share one recorder.
CallRecorder &tunerCommands() {
    static CallRecorder &recorder = lastingRecorder();
    return recorder;
}

CallRecorder &playCommands() {
    static CallRecorder &recorder = lastingRecorder();
    return recorder;
}

CallRecorder &captionStops() {
    static CallRecorder &recorder = lastingRecorder();
    return recorder;
}

std::vector<TunerBaseParam> lockCommands() {
    std::vector<TunerBaseParam> tunings;
    for (const RecordedCall &call : tunerCommands().calls(TUNER_CMD_LOCK)) {
        TunerBaseParam tuning{};
        // A payload of another size is left out, so the result can be shorter than the number of
        // lock commands recorded.
        if (call.data.size() == sizeof(tuning)) {
            std::memcpy(&tuning, call.data.data(), sizeof(tuning));
            tunings.push_back(tuning);
        }
    }
    return tunings;
}

void ZapRig::SetUp() {
    DataFolderTest::SetUp();
    SM_Init();
    ASSERT_EQ(0, EVENT_Init());
    ASSERT_EQ(0, TIMER_Init());
    Demux_Init();
    clearPosts();
    events_ = &UiTestController::install({EVENT_SERVICE_NOT_IN_LIST, EVENT_SERVICE_NOT_IN_TS,
                                          EVENT_SERVICE_PLAYING, EVENT_CURRENT_TIME, kMarkerEvent},
                                         kRecorderModule);
    ASSERT_TRUE(clock_->waitForSleepers(1)); // the timer task counts from now on
}

void ZapRig::startModules(bool zapper) {
    ASSERT_EQ(0, MONITOR_Init());
    if (zapper) {
        ASSERT_EQ(0, ZAPPER_Init());
    }
}

// The PLP is not part of the key: two services that differ only in plpId have the same ServiceKey.
dvb_service_t t2Service(uint16_t tsId, uint16_t serviceId, uint32_t frequency, uint8_t plpId,
                        uint8_t profile) {
    dvb_service_t record{};
    record.m_stService = ServiceKey{8395, tsId, serviceId, TUNER_TYPE_DVBT2, 0, frequency};
    record.m_bIsVaild = 1;
    record.m_bSerType = 1;
    record.m_bPlpId = plpId;
    record.m_bProfileType = profile;
    return record;
}

void ZapRig::addToList(const dvb_service_t &service) {
    ASSERT_EQ(0, CHANNEL_UpdateServiceInfoToList(&service, SER_LIST_ORIGINAL));
}

void ZapRig::zapper(uint32_t command, const Bytes &data) {
    ASSERT_EQ(1, ZAPPER_SendMsg(command, data.empty() ? nullptr : data.data(),
                                static_cast<uint32_t>(data.size())));
}

// Copies the key as it lies in memory, any padding included.
Bytes ZapRig::keyBytes(const ServiceKey &key) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&key);
    return Bytes(bytes, bytes + sizeof(key));
}

void ZapRig::settle() {
    const std::string line =
        "Zapper_task recv msg command is " + std::to_string(kMarkerCommand) + ".";
    // Counted before the marker is posted, so the line of an earlier settle cannot end the wait:
    // with two lines already traced, it takes a third.
    const size_t before = trace_.count(line);
    zapper(kMarkerCommand);
    ASSERT_TRUE(WaitUntil("the zapper task's trace of the marker command",
                          [&] { return trace_.count(line) > before; }));
}

void ZapRig::settleEvents() {
    // Each call sends a new number, so a marker from an earlier call is not taken for this one.
    const uint32_t marker = ++markers_;
    ASSERT_EQ(1, EVENT_SendEvent(kMarkerEvent, &marker, sizeof(marker)));
    ASSERT_TRUE(events_->waitForEvents(kMarkerEvent, marker));
}

std::vector<ZAPPER_MonitorStart_t> ZapRig::monitorStarts() {
    std::vector<ZAPPER_MonitorStart_t> records;
    for (const Post &post : postsTo(Neighbour::Monitor, MONITOR_PSISI_CMD_START)) {
        ZAPPER_MonitorStart_t record{};
        EXPECT_EQ(sizeof(record), post.data.size());
        // A record of the wrong size fails the test but does not end it; the smaller size keeps
        // the copy within both buffers, and fields not filled stay zero.
        std::memcpy(&record, post.data.data(), std::min(sizeof(record), post.data.size()));
        records.push_back(record);
    }
    return records;
}

bool ZapRig::tableOpen(uint16_t pid, uint16_t tableId) {
    PSISI_TableInfo table{};
    return psisi::snapshotTable(pid, tableId, &table);
}

Bytes lockAnswer(uint32_t code) {
    // Most significant byte first: 0x01020304 becomes 1, 2, 3, 4.
    return {static_cast<uint8_t>(code >> 24), static_cast<uint8_t>(code >> 16),
            static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
}

Bytes lockStatus(uint8_t lockState) {
    Bytes status(16, 0);
    // Byte 13 is where the status monitor test's callback reads the lock state.
    status[13] = lockState;
    return status;
}

} // namespace tavello::test

// The replaced neighbours: every call is recorded.
extern "C" {

// The linker's wrap option sends calls of TUNER_SendCmd here, so no command reaches the real
// tuner.
int __wrap_TUNER_SendCmd(uint32_t command, const void *data, uint32_t length) {
    tavello::test::tunerCommands().record(command, data, length);
    return 0;
}

int __wrap_PLAY_SendMsg(uint32_t command, const void *data, uint32_t length) {
    tavello::test::playCommands().record(command, data, length);
    return 1;
}

int __wrap_ST_StopAllCaption(void) {
    tavello::test::captionStops().record(0, nullptr, 0);
    return 0;
}

} // extern "C"
