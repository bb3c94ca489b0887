// The scan's commands from the user interface and the start-up: starting,
// pausing and leaving a scan, and the channel-list folder.
#include "search_machine.h"

#include "channel_file.h"
#include "play/play.h"
#include "psisi.h"
#include "runtime/event.h"
#include "si/channel_list.h"
#include "si/epg_ingest.h"
#include "si/si_monitor.h"
#include "si/status_monitor.h"

#include <cstring>
#include <vector>

namespace tavello::search {

namespace {

constexpr uint32_t kManualTuningBytes = 14;
constexpr uint32_t kResetGuideDatabase = 2;

// What every scan start does first: the playing service and its monitors
// stop.
void stopPlaying() {
    MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_STOP, nullptr, 0);
    MONITOR_StopStatusMonitor(MONITOR_TYPE_BOTH);
    PLAY_SendMsg(PLAY_CMD_ES_CLOSE, nullptr, 0);
}

void announceFolder(const uint8_t *folder, uint32_t length) {
    MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_SAVE_LIST_NAME, folder, length);
}

} // namespace

// Data and length are passed on unchecked, so a handler that takes them must check them itself, as
// processManualLock does with its 14 bytes. An unknown command is only traced.
void SearchMachine::handle(uint32_t command, const uint8_t *data, uint32_t length) {
    switch (command) {
    case SEARCH_CMD_MANUAL_LOCK:
        return processManualLock(data, length);
    case SEARCH_CMD_MANUAL_START:
        return processManualStart();
    case SEARCH_CMD_AUTO_LOCK:
        return processAutoLock();
    case SEARCH_CMD_LOCK_RSP:
        return processLockAnswer(data, length);
    case SEARCH_CMD_LOCK_TUNER_STATUS:
        return processTunerStatus(data, length);
    case SEARCH_CMD_RECEIVE_PSI:
        return processPsiResult(data, length);
    case SEARCH_CMD_RECEIVE_PSI_TIMEOUT:
        return processPsiTimeout(data, length);
    case SEARCH_CMD_RESET:
        return processReset();
    case SEARCH_CMD_CANCEL:
        return processCancel();
    case SEARCH_CMD_EXIT:
        return processExit();
    case SEARCH_CMD_UPDATE_TUNE_PARAM:
        return processTuneParams(data, length);
    case SEARCH_CMD_CANCEL_TO_INIT:
        return processCancelToInit();
    case SEARCH_CMD_CONTINUE:
        return processContinue();
    case SEARCH_CMD_SAVE_CHANNEL_LIST:
        return processSaveList(data, length);
    case SEARCH_CMD_LOAD_CHANNEL_LIST:
        return processLoadList(data, length);
    default:
        sm_trace_l4(TRACE_MOD_SEARCH, "Search_task()- recv msg command is %d.\r\n",
                    static_cast<int>(command));
    }
}

// Starts a full scan at the first entry of the band plan. The original service list is freed
// first, and the first progress report accordingly carries zero services.
void SearchMachine::processAutoLock() {
    stopPlaying();
    EPG_SendDBManageCmd(kResetGuideDatabase, nullptr, 0);
    resetScan();
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    enter(SEARCH_STATUS_AUTO_LOCKING);
    saved_ = SEARCH_STATUS_AUTO_LOCKING;
    // bandPlan_ must hold at least one entry here, because front() on an empty container is
    // undefined.
    const TunerBaseParam &first = bandPlan_.front();
    lockTuning(first);
    sendProgress(first.m_dwFrequency, FoundServices{});
    ZAPPER_SendMsg(ZAPPER_CMD_CHANNEL_INSTALL, nullptr, 0);
}

void SearchMachine::processManualLock(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kManualTuningBytes) {
        sm_trace_l4(TRACE_MOD_SEARCH,
                    "ProcessManualLockCmd()- invalid parameters, data lenth is %d. \r\n",
                    static_cast<int>(length));
        return;
    }
    // processManualStart gives an empty result while locked_ is 0, so clearing it keeps a lock on
    // the previous tuning from counting for the new one.
    locked_ = 0;
    stopPlaying();
    // Only the first 14 bytes come from the command; members beyond them stay zero, and surplus
    // data is ignored.
    TunerBaseParam tuning{};
    std::memcpy(&tuning, data, kManualTuningBytes);
    lockTuning(tuning);
    enter(SEARCH_STATUS_MANUAL_LOCKING);
    saved_ = SEARCH_STATUS_MANUAL_LOCKING;
}

// Scans the current tuning alone. The command is ignored outside the three states tested below,
// and without a lock it ends at once with an empty result.
void SearchMachine::processManualStart() {
    // The state is read once and kept, because the test for SEARCH_STATUS_MANUAL_T2 further down
    // comes after enter() and needs the state the command arrived in.
    const uint8_t state = state_.load();
    if (state != SEARCH_STATUS_IDLE && state != SEARCH_STATUS_MANUAL_LOCKING &&
        state != SEARCH_STATUS_MANUAL_T2) {
        return;
    }
    TunerBaseParam tuning{};
    if (!currentTuning(&tuning, "ProcessManualStartCmd")) {
        return;
    }
    // This comes before the test of locked_, so it is also done when the scan ends at once for
    // want of a lock.
    CHANNEL_SetOrgServiceInvalidByTunerParam(&tuning);
    if (locked_ == 0) {
        finalResult(FoundServices{});
        return;
    }
    // From SEARCH_STATUS_MANUAL_LOCKING this is not needed, since processManualLock has already
    // stopped the playing service.
    if (state == SEARCH_STATUS_IDLE) {
        stopPlaying();
    }
    enter(SEARCH_STATUS_MANUAL_SCANNING);
    PSISI_CloseAllTableFilter();
    // In SEARCH_STATUS_MANUAL_T2 the current T2 parameters are kept; from the other two states
    // they are replaced by noPlp().
    if (state != SEARCH_STATUS_MANUAL_T2) {
        const PSISI_T2Para_t none = noPlp();
        PSISI_SetCurT2Para(&none);
    }
    saved_ = SEARCH_STATUS_MANUAL_SCANNING;
    percent_ = 0;
    sendProgress(0, FoundServices{});
    ZAPPER_SendMsg(ZAPPER_CMD_CHANNEL_INSTALL, nullptr, 0);
    // DVB-T2 goes through sendSamePlp() instead of starting reception directly, and a failure
    // there ends the scan with an empty result.
    if (tuning.m_bTunerType != TUNER_TYPE_DVBT2) {
        startReception(SEARCH_STATUS_MANUAL_SCANNING);
    } else if (!sendSamePlp()) {
        sm_trace_l4(TRACE_MOD_SEARCH,
                    "ProcessManualStartCmd()- failed to send next tuner parameter. \r\n");
        finalResult(FoundServices{});
    }
}

// Pauses a scan so that processContinue can take it up again. Unlike processCancel, it saves the
// percentage and does not free the original service list. Without a current tuning only the
// parameter update is skipped; the rest of the pause still runs.
void SearchMachine::processCancelToInit() {
    TunerBaseParam tuning{};
    if (currentTuning(&tuning, "ProcessCancelToInitCmd")) {
        tuning.m_bTunerType = TUNER_TYPE_DVBT2;
        // Bits 16 to 23 of m_dwModulation fill the first field and bits 24 to 31 the second:
        // 0x02010000 gives 1 and 2.
        const PSISI_T2Para_t t2{static_cast<uint8_t>(tuning.m_dwModulation >> 16),
                                static_cast<uint8_t>(tuning.m_dwModulation >> 24), 0, 0};
        PSISI_SetCurT2Para(&t2);
        PSISI_SetCurTunerPara(&tuning);
    }
    PSISI_CloseAllTableFilter();
    tunings_.clear();
    PSISI_FreePmtPidInfo();
    savedPercent_ = percent_;
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_IDLE);
    enter(SEARCH_STATUS_IDLE);
    reloadList();
    MONITOR_StartStatusMonitor(MONITOR_TYPE_SIGNAL);
}

// Locks the current tuning again instead of starting from the band plan. Without a current tuning
// it returns before anything is changed.
void SearchMachine::processContinue() {
    TunerBaseParam tuning{};
    if (!currentTuning(&tuning, "ProcessContinueCmd")) {
        return;
    }
    PSISI_CloseAllTableFilter();
    enter(SEARCH_STATUS_AUTO_LOCKING);
    saved_ = SEARCH_STATUS_AUTO_LOCKING;
    lockTuning(tuning);
    // The percentage kept by processCancelToInit is put back before progress is sent.
    percent_ = savedPercent_;
    FoundServices whole;
    // The counts come from the original list as it stands, so with 12 TV and 3 radio services in
    // it the first report carries 12 and 3, not the zeros of a new scan.
    whole.tvCount = CHANNEL_GetTVServiceCount(SER_LIST_ORIGINAL);
    whole.radioCount = CHANNEL_GetAudioServiceCount(SER_LIST_ORIGINAL);
    sendProgress(tuning.m_dwFrequency, whole);
    ZAPPER_SendMsg(ZAPPER_CMD_CHANNEL_INSTALL, nullptr, 0);
}

// Gives the scan up for good: both service lists are freed before reloadList(), and percentage and
// saved state go back to their start values.
void SearchMachine::processCancel() {
    PSISI_CloseAllTableFilter();
    PSISI_FreePmtPidInfo();
    percent_ = 0;
    CHANNEL_FreeServiceInfoList(SER_LIST_MONITOR);
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    reloadList();
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_IDLE);
    enter(SEARCH_STATUS_IDLE);
    saved_ = SEARCH_STATUS_IDLE;
    MONITOR_StartStatusMonitor(MONITOR_TYPE_SIGNAL);
}

void SearchMachine::processExit() {
    // Read first, because resetScan() and enter() follow and the test below is about the state
    // before the command.
    const bool running = state_.load() != SEARCH_STATUS_IDLE;
    resetScan();
    if (running) {
        PSISI_SetPsisiTaskStatus(PSISI_STATUS_IDLE);
    }
    enter(SEARCH_STATUS_IDLE);
    saved_ = SEARCH_STATUS_IDLE;
    reloadList();
    // Leaving stops the signal monitor, whereas processCancel and processCancelToInit start it.
    MONITOR_StopStatusMonitor(MONITOR_TYPE_SIGNAL);
}

// Does less than processExit: the channel list is not reloaded and the signal monitor is left as
// it is. The task status is set to idle whether or not a scan was running.
void SearchMachine::processReset() {
    resetScan();
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_IDLE);
    enter(SEARCH_STATUS_IDLE);
    saved_ = SEARCH_STATUS_IDLE;
}

void SearchMachine::processSaveList(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length == 0) {
        invalidParameters("ProcessSaveChannelListCmd");
        return;
    }
    const auto *folder = reinterpret_cast<const char *>(data);
    const bool saved = CHANNEL_SaveServiceInfoToFile(folder, length) == 0;
    if (!saved) {
        sm_trace_l4(TRACE_MOD_SEARCH,
                    "ProcessSaveChannelListCmd()- fail to save channel list. \r\n");
    } else {
        // The folder is remembered and announced only after a successful save, so a failed one
        // leaves the folder in use unchanged.
        rememberedFolder().remember(folder, length);
        announceFolder(data, length);
    }
    // Whoever asked for the save learns whether the list is on disk.
    std::vector<uint8_t> answer(1 + length);
    // Byte 0 is 1 for saved and 0 for failed, and the folder bytes follow as received: a folder of
    // 5 bytes makes an event of 6.
    answer[0] = saved ? 1 : 0;
    std::memcpy(answer.data() + 1, data, length);
    EVENT_SendEvent(EVENT_CHANNEL_LIST_SAVED, answer.data(), static_cast<uint32_t>(answer.size()));
}

// The chosen list replaces the lists only once it has loaded: a missing or
// damaged file keeps the lists and the folder in use (the later saves of
// the SI version monitor go to that folder), and no EVENT_CHANNEL_LIST_LOADED
// comes.
void SearchMachine::processLoadList(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length == 0) {
        invalidParameters("ProcessLoadChannelListCmd");
        return;
    }
    const auto *folder = reinterpret_cast<const char *>(data);
    if (CHANNEL_LoadChosenServiceInfoFile(folder, length) != 0) {
        sm_trace_l4(TRACE_MOD_SEARCH,
                    "ProcessLoadChannelListCmd()- fail to load channel list. \r\n");
        return;
    }
    // From here on the load has succeeded. The same folder is remembered for the scan and
    // announced to the monitor, so both keep to one choice.
    rememberedFolder().remember(folder, length);
    CHANNEL_FreeServiceInfoList(SER_LIST_MONITOR);
    EVENT_SendEvent(EVENT_CHANNEL_LIST_LOADED, nullptr, 0);
    announceFolder(data, length);
}

} // namespace tavello::search
