#include "zapper_machine.h"

#include "channel_rules.h"
#include "last_service_file.h"
#include "play/caption_glue.h"
#include "play/play.h"
#include "psisi.h"
#include "runtime/apptimer.h"
#include "runtime/event.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"
#include "si/channel_list.h"
#include "si/epg_ingest.h"
#include "si/search.h"
#include "si/si_monitor.h"
#include "si/status_monitor.h"
#include "si_monitor_machine.h"
#include "stick/app/tuner.h"
#include "stick/app/tuner_status.h"
#include "stick/link/ts_chunk_ring.h"
#include "zapper_tuning.h"

#include <cstring>

namespace tavello::zapper {

namespace {

constexpr uint16_t kNoPid = 0x1FFF;
constexpr uint8_t kNoVersion = 0xFF;
constexpr uint32_t kKeyBytes = sizeof(ServiceKey);
constexpr uint32_t kAnswerCodeBytes = 4;
constexpr uint32_t kStatusBytes = sizeof(tuner_status_t);
constexpr uint32_t kTimeoutBytes = 4;
constexpr uint32_t kPmtProgramEnd = 5; // table id, length and program number
constexpr uint32_t kPmtVersionByte = 5;
constexpr uint32_t kLockCodeI2cError = 2;
// How long a reset waits for the search task to handle what was sent to it
// before: a bound for a hung task only.
constexpr uint32_t kSearchCommandsWaitMs = 2000;
constexpr uint32_t kLockCodeFailed = 1;
constexpr uint8_t kLockStateReset = 2;

bool sameKey(const ServiceKey &a, const ServiceKey &b) {
    return std::memcmp(&a, &b, sizeof(ServiceKey)) == 0;
}

bool findService(const ServiceKey &key, dvb_service_t *service, const char *handler) {
    if (CHANNEL_ServiceInfoGet(&key, service, SER_LIST_ORIGINAL) == 0) {
        return true;
    }
    sm_trace_l4(TRACE_MOD_ZAPPER, "%s()- failed to get service. \r\n", handler);
    return false;
}

} // namespace

void ZapperMachine::handle(uint32_t command, const uint8_t *data, uint32_t length) {
    switch (command & 0xFF) {
    case ZAPPER_CMD_SWITCH_AND_DECODE:
        processSwitch(data, length);
        PLAY_SendMsg(PLAY_CMD_ES_DECODE_START, nullptr, 0);
        break;
    case ZAPPER_CMD_SWITCH:
        processSwitch(data, length);
        break;
    case ZAPPER_CMD_LOCK_STATUS:
        processLockAnswer(data, length);
        break;
    case ZAPPER_CMD_TUNER_STATUS:
        processTunerStatus(data, length);
        break;
    case ZAPPER_CMD_TUNER_RESET_RSP:
        processResetAnswer(data, length);
        break;
    case ZAPPER_CMD_FILTER_DATA:
        processFilterData(data, length);
        break;
    case ZAPPER_CMD_FILTER_TIMEOUT:
        processFilterTimeout(data, length);
        break;
    case ZAPPER_CMD_CHANNEL_INSTALL:
        processInstall();
        break;
    case ZAPPER_CMD_CHANNEL_DECODE:
        PLAY_SendMsg(PLAY_CMD_ES_DECODE_START, nullptr, 0);
        break;
    case ZAPPER_CMD_RESET:
        processReset(data, length);
        break;
    default:
        sm_trace_l4(TRACE_MOD_ZAPPER, "Zapper_task recv msg command is %d.\r\n",
                    static_cast<int>(command));
        break;
    }
}

void ZapperMachine::processSwitch(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kKeyBytes) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessSwithCmd()- invalid parameters. \r\n");
        return;
    }
    ServiceKey requested;
    std::memcpy(&requested, data, sizeof(requested));
    afterStickKey_ = ServiceKey{};
    dvb_service_t service{};
    if (!findService(requested, &service, "ProcessSwithCmd")) {
        watchLock();
        PLAY_SendMsg(PLAY_CMD_ES_CLOSE, nullptr, 0);
        EVENT_SendEvent(EVENT_SERVICE_NOT_IN_LIST, nullptr, 0);
        sendMonitorStart(kNoPid, kNoVersion, requested, false);
        return;
    }
    if (sameKey(service.m_stService, currentKey_)) {
        watchLock();
        return;
    }
    switchTo(service);
}

// The old service's tables, captions and streams go; the new one is tuned,
// or its PAT is awaited when it shares the transport stream and PLP.
// The lock-status poll starts again once the tuning is on its way: the tuner
// does not answer it while it locks, so no answer taken on the old tuning
// (or on none) comes after the switch.
void ZapperMachine::switchTo(const dvb_service_t &service) {
    sm_trace_l6(TRACE_MOD_ZAPPER, "ProcessSwithCmd()- swtich to service 0x%x. \r\n",
                service.m_stService.m_dwServiceId);
    MONITOR_StopStatusMonitor(MONITOR_TYPE_BOTH);
    ST_StopAllCaption();
    TIMER_StartAppTimer(clockTimer_);
    simonitor::zapperTakesTables();
    MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_STOP, nullptr, 0);
    PSISI_CloseAllTableFilter();
    PLAY_SendMsg(PLAY_CMD_ES_CLOSE, nullptr, 0);
    PSISI_FreeQueueBuf();
    state_ = ZAPPER_STATE_LOCKING;
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_ZAPPING);
    dvb_service_t old{};
    findService(currentKey_, &old, "ProcessSwithCmd"); // none: all zero
    const bool samePlp =
        service.m_stService.m_bTunerType != TUNER_TYPE_DVBT2 ||
        (service.m_bPlpId == old.m_bPlpId && service.m_bProfileType == old.m_bProfileType);
    if (channel::isSameTs(service.m_stService, currentKey_) &&
        channel::isSameTs(service.m_stService, playingKey_) && samePlp) {
        switchOnSameTs(service);
        watchLock();
        return;
    }
    sm_trace_l6(TRACE_MOD_ZAPPER, "%s() - different ts frequency,%d\n", "ProcessSwithCmd",
                __LINE__);
    // The lock history belongs to the tuning it was taken on. An answer
    // without lock from before this tuning (the idle tuner before the first
    // switch, or the old service's lost lock) would make the first locked
    // answer of this one tune it once more and start the switch over.
    lastLockState_ = 1;
    tuneService(service, TuningKind::Service);
    watchLock();
    currentKey_ = service.m_stService;
    PSISI_SetCurTsId(currentKey_.m_dwTsId);
    PSISI_SetCurServiceId(currentKey_.m_dwServiceId);
}

void ZapperMachine::switchOnSameTs(const dvb_service_t &service) {
    sm_trace_l6(TRACE_MOD_ZAPPER, "%s() - same ts frequency,%d\n", "ProcessSwithCmd", __LINE__);
    state_ = ZAPPER_STATE_WAIT_PAT;
    currentKey_ = service.m_stService;
    PSISI_SetCurTsId(currentKey_.m_dwTsId);
    PSISI_SetCurServiceId(currentKey_.m_dwServiceId);
    startPat(currentKey_.m_dwTsId);
    EPG_StartAllEitTableFilter();
}

// A lock answer of fewer than 4 bytes carries no answer code and is refused
// like an empty one.
void ZapperMachine::processLockAnswer(const uint8_t *data, uint32_t length) {
    if (state_ != ZAPPER_STATE_LOCKING) {
        return;
    }
    if (data == nullptr || length < kAnswerCodeBytes) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessLockStatusCmd()- invalid parameters.\r\n");
        return;
    }
    const uint32_t code = SM_ReadU32BE(data);
    if (code == kLockCodeI2cError) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "%s()- I2C error,reset tuner. %d\r\n", "ProcessLockStatusCmd",
                    __LINE__);
        TUNER_SendCmd(TUNER_CMD_RESET, nullptr, 0);
        return;
    }
    if (code == kLockCodeFailed) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessLockStatusCmd()- lock fail.\r\n");
        return;
    }
    if (retuneAfterReset_) {
        retuneCurrent("ProcessLockStatusCmd", false);
        retuneAfterReset_ = false;
        return;
    }
    sm_trace_l6(TRACE_MOD_ZAPPER, "%s()- lock success, filter PAT. %d\r\n", "ProcessLockStatusCmd",
                __LINE__);
    TS_ChunkRingFlush();
    takeSectionsForZapping();
    state_ = ZAPPER_STATE_WAIT_PAT;
    startPat(currentKey_.m_dwTsId);
    EPG_StartAllEitTableFilter();
}

// While the tuner reports no lock every answer of the lock-status poll
// tunes again, and the first locked answer after that tunes once more.
// A lock that comes back after the switch had ended (a lost lock tuned
// again) finds the PSI/SI task idle or serving the SI version monitor; the
// PAT and PMT reach the zapper only in zapping status, as at a switch.
void ZapperMachine::takeSectionsForZapping() {
    if (PSISI_GetPsisiTaskStatus() != PSISI_STATUS_ZAPPING) {
        simonitor::zapperTakesTables();
        MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_STOP, nullptr, 0);
        PSISI_SetPsisiTaskStatus(PSISI_STATUS_ZAPPING);
    }
}

void ZapperMachine::processTunerStatus(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kStatusBytes) {
        return;
    }
    const uint8_t lockState = data[offsetof(tuner_status_t, m_bLockState)];
    if (lastLockState_ == 1 && lockState == 1) {
        sm_trace_l10(TRACE_MOD_ZAPPER, "ProcessTunerStatusCmd()- No need to lock. \r\n");
    } else if (lockState == kLockStateReset) {
        TUNER_SendCmd(TUNER_CMD_RESET, nullptr, 0);
    } else if (retuneCurrent("ProcessTunerStatusCmd", false)) {
        state_ = ZAPPER_STATE_LOCKING;
    }
    lastLockState_ = lockState;
}

void ZapperMachine::processResetAnswer(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kAnswerCodeBytes) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessZapperTunerResetRspCmd()- invalid parameters.\r\n");
        return;
    }
    if (SM_ReadU32BE(data) != 0) {
        TUNER_SendCmd(TUNER_CMD_RESET, nullptr, 0);
        return;
    }
    if (retuneCurrent("ProcessZapperTunerResetRspCmd", true)) {
        retuneAfterReset_ = true;
        state_ = ZAPPER_STATE_LOCKING;
    }
}

void ZapperMachine::processFilterData(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessFilterDataCmd()- invalid parameters.\r\n");
        return;
    }
    if (state_ == ZAPPER_STATE_WAIT_PAT && length >= 2) {
        PSISI_CloseTableFilter(PSISI_PID_PAT, PSISI_TID_PAT);
        takePatResult(SM_ReadU16BE(data));
    } else if (state_ == ZAPPER_STATE_WAIT_PMT && data[0] == PSISI_TID_PMT) {
        takePmt(data, length);
    }
}

void ZapperMachine::takePatResult(uint16_t pmtPid) {
    if (pmtPid == kNoPid) {
        finishWithoutPmt(kNoPid);
        return;
    }
    sm_trace_l6(TRACE_MOD_ZAPPER, "%s() - PAT received,%d\n", "ProcessFilterDataCmd", __LINE__);
    state_ = ZAPPER_STATE_WAIT_PMT;
    pmtPid_ = pmtPid;
    startPmt(pmtPid);
}

void ZapperMachine::takePmt(const uint8_t *section, uint32_t length) {
    sm_trace_l6(TRACE_MOD_ZAPPER, "%s() - PMT received,%d\n", "ProcessFilterDataCmd", __LINE__);
    if (length < kPmtProgramEnd || SM_ReadU16BE(section + 3) != currentKey_.m_dwServiceId) {
        return;
    }
    sm_trace_l6(TRACE_MOD_ZAPPER, "ProcessFilterDataCmd()- swtich to service 0x%x. \r\n",
                currentKey_.m_dwServiceId);
    PSISI_CloseTableFilter(pmtPid_, PSISI_TID_PMT);
    PLAY_SendMsg(PLAY_CMD_PMT_DATA, section, length);
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_IDLE);
    playingKey_ = currentKey_;
    PSISI_SetCurOrgNetId(playingKey_.m_dwNetId);
    PSISI_SetCurTsId(playingKey_.m_dwTsId);
    EVENT_SendEvent(EVENT_SERVICE_PLAYING, &playingKey_, sizeof(playingKey_));
    saveLastService(playingKey_);
    state_ = ZAPPER_STATE_IDLE;
    const uint8_t version =
        length > kPmtVersionByte ? (section[kPmtVersionByte] >> 1 & 0x1F) : kNoVersion;
    sendMonitorStart(pmtPid_, version, playingKey_);
    pmtPid_ = kNoPid;
}

void ZapperMachine::processFilterTimeout(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kTimeoutBytes) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessFilterTimeoutCmd()- invalid parameters.\r\n");
        return;
    }
    const uint16_t pid = SM_ReadU16BE(data);
    const uint16_t tableId = SM_ReadU16BE(data + 2);
    if (state_ == ZAPPER_STATE_WAIT_PAT) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "%s() - PAT received timeout,%d\n", "ProcessFilterTimeoutCmd",
                    __LINE__);
        if (pid == PSISI_PID_PAT && tableId == PSISI_TID_PAT) {
            patTimedOut();
        }
    } else if (state_ == ZAPPER_STATE_WAIT_PMT && tableId == PSISI_TID_PMT) {
        pmtTimedOut(pid);
    }
}

// Any PAT will do now. When not even that filter can be started, the switch
// ends as for a PAT without the service.
void ZapperMachine::patTimedOut() {
    if (PSISI_StartPatFilter(0) != 0) {
        finishWithoutPmt(kNoPid);
    }
}

void ZapperMachine::pmtTimedOut(uint16_t pid) {
    sm_trace_l4(TRACE_MOD_ZAPPER, "%s() - PMT received timeout,%d\n", "ProcessFilterTimeoutCmd",
                __LINE__);
    finishWithoutPmt(pid);
}

void ZapperMachine::startPat(uint16_t tsId) {
    if (PSISI_StartPatFilter(tsId) != 0) {
        patTimedOut();
    }
}

void ZapperMachine::startPmt(uint16_t pid) {
    if (PSISI_StartPmtFilter(pid, currentKey_.m_dwServiceId) != 0) {
        pmtTimedOut(pid);
    }
}

// The SI version monitor still watches the stream, so that a later change
// of its tables is noticed. The user interface learns that the stream does
// not carry the service, as it learns of a service missing from the list,
// instead of waiting for a switch that has ended.
void ZapperMachine::finishWithoutPmt(uint16_t pmtPid) {
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_IDLE);
    state_ = ZAPPER_STATE_IDLE;
    EVENT_SendEvent(EVENT_SERVICE_NOT_IN_TS, nullptr, 0);
    sendMonitorStart(pmtPid, kNoVersion, currentKey_);
}

void ZapperMachine::processInstall() {
    state_ = ZAPPER_STATE_IDLE;
    currentKey_ = ServiceKey{};
    playingKey_ = ServiceKey{};
    afterStickKey_ = ServiceKey{};
}

// A switch under way when the stick leaves (its tuning and its tables are
// lost with the stick), or asked for while the stick was away or right
// after it came back (the user interface hears of the stick before the
// receiver does), is made again, from the tuning on, by the stick-ready
// handler's reset, rather than dropped without an answer. Any other reset
// ends it.
void ZapperMachine::processReset(const uint8_t *data, uint32_t length) {
    // A search command sent before the reset (the manual screen's exit)
    // closes every table filter when the search task handles it: done after
    // the reset, it would close the filters of the switch that follows, and
    // that switch would never see its PAT.
    if (SEARCH_WaitForPostedCommands(kSearchCommandsWaitMs) != 0) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessResetCmd()- search task still busy.\r\n");
    }
    const uint8_t kind = data != nullptr && length >= 1 ? data[0] : 0;
    const bool switching = state_ != ZAPPER_STATE_IDLE;
    const ServiceKey requested = switching ? currentKey_ : afterStickKey_;
    processInstall();
    afterStickKey_ = kind == ZAPPER_RESET_STICK_OUT && switching ? requested : ServiceKey{};
    dvb_service_t service{};
    if (kind == ZAPPER_RESET_STICK_READY && !sameKey(requested, ServiceKey{}) &&
        findService(requested, &service, "ProcessResetCmd")) {
        switchTo(service);
        return;
    }
    PLAY_SendMsg(PLAY_CMD_ES_DECODE_STOP, nullptr, 0);
}

void ZapperMachine::watchLock() {
    MONITOR_StopStatusMonitor(MONITOR_TYPE_BOTH);
    MONITOR_StartStatusMonitor(MONITOR_TYPE_LOCK);
}

bool ZapperMachine::retuneCurrent(const char *handler, bool defaultTuning) {
    dvb_service_t service{};
    if (!findService(currentKey_, &service, handler)) {
        return false;
    }
    tuneService(service, defaultTuning ? TuningKind::Default : TuningKind::Service);
    return true;
}

// While a switch goes on the tables stay the zapper's; the start of the
// monitor then waits for the start that ends the switch.
void ZapperMachine::sendMonitorStart(uint16_t pmtPid, uint8_t version, const ServiceKey &key,
                                     bool withT2) const {
    if (state_ == ZAPPER_STATE_IDLE) {
        simonitor::zapperGivesTablesBack();
    }
    ZAPPER_MonitorStart_t record{};
    record.m_wPmtPid = pmtPid;
    record.m_bPmtVersion = version;
    PSISI_T2Para_t t2{};
    if (withT2 && key.m_bTunerType == TUNER_TYPE_DVBT2 && PSISI_GetCurT2Para(&t2) == 0) {
        record.m_abT2Para[0] = t2.m_bPlpId;
        record.m_abT2Para[1] = t2.m_bProfile;
    }
    record.m_stService = key;
    MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_START, &record, sizeof(record));
}

} // namespace tavello::zapper
