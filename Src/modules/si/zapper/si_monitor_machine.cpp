/*
 * Watches the tables of the playing stream and reports when the channel list no longer fits them.
 * A collection runs as a chain, NIT, SDT, PAT, then PMTs, where each arrival or NIT time-out leads
 * to the next step. At its end the lists are compared: either an update is offered and the tables
 * stay closed until the answer, or all are armed for a version change. A changed NIT, SDT or PAT
 * starts the chain again under a new collection number. Commands run under work_, which takeTables
 * and giveTablesBack share, and results count only while state_ is RUNNING.
 */
#include "si_monitor_machine.h"

#include "channel_file.h"
#include "play/play.h"
#include "psisi.h"
#include "runtime/event.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"
#include "si/channel_list.h"
#include "si/search.h"
#include "si/zapper.h"

#include <cstring>
#include <vector>

namespace tavello::simonitor {

namespace {

constexpr uint8_t kVersionBits = 5;
constexpr uint8_t kHighestVersion = 31;
constexpr uint16_t kWholeByte = 0xFF00;
// The index of an entry is the index of the section byte it tests; entry 0 is thus the table id.
constexpr size_t kVersionEntry = 5;

// The mask picks the bits to compare, so an entry of 0 accepts any byte.
uint16_t entry(uint8_t mask, uint8_t value) {
    return static_cast<uint16_t>(mask << 8 | value);
}

constexpr uint32_t kResultHeaderBytes = 5; // PID, table id, version
// Counted from the start of the result: 5 header bytes, then the section's table id and two length
// bytes.
constexpr uint32_t kProgramNumberOffset = 8;
constexpr uint32_t kTimeoutBytes = 4;
constexpr uint32_t kFolderRoom = 4096;
constexpr uint8_t kUpdate = 1;

void invalidPara(const char *handler) {
    sm_trace_l4(TRACE_MOD_SIMONITOR, "%s() - invalid para\r\n", handler);
}

// Each confirm command with data leads to exactly one such event, so the user interface gets its
// answer on every path.
void sendUpdated(uint8_t updated) {
    EVENT_SendEvent(EVENT_CHANNEL_UPDATE, &updated, sizeof(updated));
}

// Writes the updated list back to the folder of the list in use (when there
// is one); false when that failed, the file then keeping the list before the
// update.
bool saveOriginalList() {
    std::vector<char> folder(kFolderRoom);
    uint32_t length = 0;
    // The call fails when no folder is remembered. There is then no file to write, which is not a
    // failed save.
    if (SEARCH_GetChannelListPath(folder.data(), kFolderRoom, &length) != 0 || length == 0) {
        return true;
    }
    if (CHANNEL_SaveServiceInfoToFile(folder.data(), length) == 0) {
        return true;
    }
    sm_trace_l4(TRACE_MOD_SIMONITOR, "MONITORPsisiUpdateConfirm() - fail to save channel list\r\n");
    return false;
}

} // namespace

// All entries of one filter must match together, so "any bit differs" cannot be said in one
// filter; it takes five, one for each version bit. The entries lie end to end: 30 entries and five
// counts of 6.
VersionFilters newVersionFilters(uint8_t tableId, uint8_t knownVersion) {
    VersionFilters filters;
    const uint8_t count = knownVersion <= kHighestVersion ? kVersionBits : 1;
    // The version sits in bits 5..1 of section byte 5; filter k wants bit k
    // of the version to be the opposite of bit k of the known one.
    const auto opposite = static_cast<uint8_t>((~static_cast<uint32_t>(knownVersion) << 1) & 0x3Eu);
    for (uint8_t k = 0; k < count; ++k) {
        std::vector<uint16_t> one(kEntriesPerFilter, 0);
        one[0] = static_cast<uint16_t>(kWholeByte | tableId);
        if (knownVersion <= kHighestVersion) {
            // For known version 6 the opposite is 0x32. Filter 0 becomes 0x0232 and passes version
            // 7, whose bit 0 is set; version 6 itself fails in all five.
            one[kVersionEntry] = entry(static_cast<uint8_t>(1u << (k + 1)), opposite);
        }
        filters.entries.insert(filters.entries.end(), one.begin(), one.end());
        filters.counts.push_back(kEntriesPerFilter);
    }
    return filters;
}

int openNewVersionFilters(uint16_t pid, uint8_t tableId, uint8_t knownVersion) {
    const VersionFilters filters = newVersionFilters(tableId, knownVersion);
    const uint8_t single =
        pid == PSISI_PID_NIT && tableId == PSISI_TID_NIT_ACTUAL && knownVersion == kNoVersion;
    return EPG_StartTableFilter(pid, tableId, filters.entries.data(), filters.counts.data(),
                                static_cast<uint8_t>(filters.counts.size()), single);
}

// Only a monitor that is off becomes ready. Enabling one that is stopped or running changes
// neither its state nor its versions.
void SiMonitorMachine::setReady() {
    uint8_t off = MONITOR_PSISI_OFF;
    if (state_.compare_exchange_strong(off, MONITOR_PSISI_READY)) {
        versions_ = KnownVersions{};
    }
}

// Called from outside the command queue: taking work_ waits for a command in progress, so on
// return no handler is at work on the tables. Starts that come later are refused in handle.
void SiMonitorMachine::takeTables() {
    std::lock_guard<std::mutex> guard(work_);
    tablesTaken_ = true;
    if (state_.load() == MONITOR_PSISI_RUNNING) {
        // processStop must not take work_ itself, as it is already held here and in handle.
        processStop();
    }
}

// Only lifts the refusal. The monitor stays stopped until the next start command.
void SiMonitorMachine::giveTablesBack() {
    std::lock_guard<std::mutex> guard(work_);
    tablesTaken_ = false;
}

void SiMonitorMachine::handle(uint32_t command, const uint8_t *data, uint32_t length) {
    std::lock_guard<std::mutex> guard(work_);
    // The low 16 bits hold the command; results carry their collection number above them. A start
    // refused here is not kept for later, so it has to be sent again after giveTablesBack.
    if (tablesTaken_ && (command & 0xFFFF) == MONITOR_PSISI_CMD_START) {
        sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITORPsisiStart() - the zapper switches, no start\r\n");
        return;
    }
    switch (command & 0xFFFF) {
    case MONITOR_PSISI_CMD_ENABLE:
        setReady();
        break;
    case MONITOR_PSISI_CMD_DISABLE:
        // Results still on their way are ignored from now on, because their handlers ask for
        // RUNNING. A start is ignored too until the monitor has been enabled again.
        state_.store(MONITOR_PSISI_OFF);
        break;
    case MONITOR_PSISI_CMD_START:
        processStart(data, length);
        break;
    case MONITOR_PSISI_CMD_STOP:
        processStop();
        break;
    case MONITOR_PSISI_CMD_RECEIVE:
        if (ofCurrentCollection(command)) {
            processReceive(data, length);
        }
        break;
    case MONITOR_PSISI_CMD_RECEIVE_TIMEOUT:
        if (ofCurrentCollection(command)) {
            processTimeout(data, length);
        }
        break;
    case MONITOR_PSISI_CMD_UPDATE_CONFIRM:
        processConfirm(data, length);
        break;
    case MONITOR_PSISI_CMD_SAVE_LIST_NAME:
        if (data == nullptr || length == 0) {
            invalidPara("MONITORPsisiSaveListName");
        }
        break;
    default:
        sm_trace_l4(TRACE_MOD_SIMONITOR, "MONITOR_PsisiTask()- recv msg command is %d.\r\n",
                    static_cast<int>(command));
    }
}

// The number changes with each closeCollection, so a report from tables closed earlier no longer
// matches and cannot touch the new versions.
bool SiMonitorMachine::ofCurrentCollection(uint32_t command) {
    const uint32_t collection = command >> MONITOR_PSISI_COLLECTION_SHIFT;
    if (collection == PSISI_GetMonitorCollection()) {
        return true;
    }
    sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITOR_PsisiTask()- result of collection %u dropped\r\n",
                static_cast<unsigned>(collection));
    return false;
}

// For DVB-T2 the first two parameter bytes must match as well, since one frequency can carry
// several PLPs with different tables. Tuner types other than these two never count as the same
// stream.
bool SiMonitorMachine::sameStream(const uint8_t *t2, const ServiceKey &key) const {
    if (key.m_dwFrqn != key_.m_dwFrqn || key.m_bTunerType != key_.m_bTunerType) {
        return false;
    }
    if (key.m_bTunerType == TUNER_TYPE_DVBT) {
        return true;
    }
    return key.m_bTunerType == TUNER_TYPE_DVBT2 && t2[0] == t2_[0] && t2[1] == t2_[1];
}

void SiMonitorMachine::processStart(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < sizeof(ZAPPER_MonitorStart_t)) {
        invalidPara("MONITORPsisiStart");
        return;
    }
    const uint8_t state = state_.load();
    // A start while running is ignored, so a change of service needs a stop first.
    if (state != MONITOR_PSISI_READY && state != MONITOR_PSISI_STOPPED) {
        return;
    }
    state_.store(MONITOR_PSISI_RUNNING);
    PSISI_SetPsisiTaskStatus(PSISI_STATUS_MONITOR);
    ZAPPER_MonitorStart_t record{};
    std::memcpy(&record, data, sizeof(record));
    // Must be decided before key_ and t2_ are overwritten below.
    const bool same = sameStream(record.m_abT2Para, record.m_stService);
    if (same) {
        sm_trace_l4(TRACE_MOD_SIMONITOR, "MONITORPsisiStart() - same ts, freq %ld, tuner %d\r\n",
                    static_cast<long>(record.m_stService.m_dwFrqn),
                    record.m_stService.m_bTunerType);
        // Another service of the same stream: the old PMT is closed while pmtPid_ still names it,
        // as armAll will only open the new one.
        if (record.m_wPmtPid != pmtPid_) {
            PSISI_CloseTableFilter(pmtPid_, PSISI_TID_PMT);
        }
    } else {
        sm_trace_l4(TRACE_MOD_SIMONITOR, "MONITORPsisiStart() - different ts, restart\r\n");
    }
    pmtPid_ = record.m_wPmtPid;
    startPmtVersion_ = record.m_bPmtVersion;
    std::memcpy(t2_, record.m_abT2Para, sizeof(t2_));
    key_ = record.m_stService;
    if (!same) {
        // A gap in these three versions means the earlier collection did not finish, so its list
        // cannot be relied on for a comparison.
        restart();
    } else if (versions_.nit == kNoVersion || versions_.sdt == kNoVersion ||
               versions_.pat == kNoVersion) {
        sm_trace_l4(TRACE_MOD_SIMONITOR, "MONITORPsisiStart() - ver is 0xFF, restart.\r\n");
        restart();
    } else {
        sm_trace_l4(TRACE_MOD_SIMONITOR,
                    "MONITORPsisiStart() - ver are not 0xFF, continue monitor.\r\n");
        // The version in the start record is the baseline, so a PMT that changed after it was read
        // still goes to the play task.
        versions_.pmt = startPmtVersion_;
        armAll();
    }
    sm_trace_l6(TRACE_MOD_SIMONITOR,
                "MONITORPsisiStart() - service 0x%x, pmt pid 0x%x, ver nit %d sdt %d pat %d "
                "pmt %d\r\n",
                key_.m_dwServiceId, pmtPid_, versions_.nit, versions_.sdt, versions_.pat,
                versions_.pmt);
}

// Only a status that is still the monitor's is cleared, under one hold of
// the context lock, so that a zapper that took over keeps its own.
void SiMonitorMachine::processStop() {
    // The tables are not closed and the versions are kept, which lets a later start on the same
    // stream go on without collecting again.
    state_.store(MONITOR_PSISI_STOPPED);
    // This call takes the context lock whatever it returns, so the unlock below has to run on both
    // branches.
    if (PSISI_GetPsisiTaskStatusAndLock() == PSISI_STATUS_MONITOR) {
        PSISI_SetPsisiTaskStatusWithoutLock(PSISI_STATUS_IDLE);
    }
    PSISI_PsisiTaskStatusUnlock();
}

void SiMonitorMachine::open(uint16_t pid, uint8_t tableId, uint8_t version) {
    if (openNewVersionFilters(pid, tableId, version) == 0) {
        return;
    }
    sm_trace_l4(TRACE_MOD_SIMONITOR, "MONITORPsisiSetTableFilterOtherVer() - pid 0x%x failed\r\n",
                pid);
    // The NIT's time-out will never come: go on as when it does.
    if (pid == PSISI_PID_NIT && version == kNoVersion) {
        // Recurses once at most, since the inner call is not for the NIT. For other tables a
        // failure is only traced.
        open(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL, kNoVersion);
    }
}

// A new version of one table usually comes with new versions of the others,
// whose sections the PSI/SI task has already parsed into the monitor list
// and reported. Taken as the new collection's, those reports would decide on
// a list emptied since, so they are dropped: closing a table waits for a
// parse in progress; the reports of parses before then carry the number of
// the collection closed, also the one a parse sends after its table's lock
// was released, when it may reach the queue after any drop here.
void SiMonitorMachine::closeCollection() {
    PSISI_CloseTableFilter(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL);
    PSISI_CloseTableFilter(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL);
    PSISI_CloseTableFilter(PSISI_PID_PAT, PSISI_TID_PAT);
    PSISI_CloseTableFilter(pmtPid_, PSISI_TID_PMT);
    PSISI_StartMonitorCollection();
    dropQueuedResults_();
}

// The list is emptied only once nothing of the old tables is parsed into it.
void SiMonitorMachine::restart() {
    // Also used when a known table changes: the whole chain is collected again, not just that
    // table.
    closeCollection();
    CHANNEL_FreeServiceInfoList(SER_LIST_MONITOR);
    versions_ = KnownVersions{};
    // Only the NIT is opened; the handlers of the arriving tables open the rest in turn.
    open(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL, kNoVersion);
}

// Known versions let only a different one through. A version that is still unknown opens on the
// table id alone, so the first section of that table is reported.
void SiMonitorMachine::armAll() {
    open(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL, versions_.nit);
    open(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL, versions_.sdt);
    open(PSISI_PID_PAT, PSISI_TID_PAT, versions_.pat);
    open(pmtPid_, PSISI_TID_PMT, versions_.pmt);
}

void SiMonitorMachine::processReceive(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kResultHeaderBytes) {
        invalidPara("MONITORPsisiReceive");
        return;
    }
    // A stop may have been handled while this result was waiting in the queue.
    if (state_.load() != MONITOR_PSISI_RUNNING) {
        return;
    }
    const uint16_t pid = SM_ReadU16BE(data);
    const uint16_t tableId = SM_ReadU16BE(data + 2);
    const uint8_t version = data[4];
    sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITORPsisiReceive() - pid 0x%x, table id 0x%x, ver %d\r\n",
                pid, tableId, version);
    switch (tableId) {
    case PSISI_TID_NIT_ACTUAL:
        nitReceived(version);
        break;
    case PSISI_TID_SDT_ACTUAL:
        sdtReceived(version);
        break;
    case PSISI_TID_PAT:
        patReceived(version, data, length);
        break;
    case PSISI_TID_PMT:
        pmtReceived(pid, version, data, length);
        break;
    default:
        break;
    }
}

// Three cases: the known version again is a repeat, another one means the stream changed, and with
// none known yet this is the first step of a collection.
void SiMonitorMachine::nitReceived(uint8_t version) {
    sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITORPsisiReceive() - received NIT, NITVer %d\r\n",
                version);
    if (version == versions_.nit) {
        return; // parsed again before its table was closed
    }
    if (versions_.nit != kNoVersion) {
        restart();
        return;
    }
    // This filter passes any version, so left open it would go on reporting the same NIT. armAll
    // opens it again with the version set.
    PSISI_CloseTableFilter(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL);
    versions_.nit = version;
    // Makes the next SDT count as a first one; with an old version left here, a different SDT
    // would cause another restart.
    versions_.sdt = kNoVersion;
    open(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL, kNoVersion);
}

// Works as nitReceived does, one step further along the chain.
void SiMonitorMachine::sdtReceived(uint8_t version) {
    sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITORPsisiReceive() - received SDT, SDTVer %d\r\n",
                version);
    if (version == versions_.sdt) {
        return;
    }
    if (versions_.sdt != kNoVersion) {
        restart();
        return;
    }
    PSISI_CloseTableFilter(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL);
    versions_.sdt = version;
    versions_.pat = kNoVersion;
    open(PSISI_PID_PAT, PSISI_TID_PAT, kNoVersion);
}

void SiMonitorMachine::patReceived(uint8_t version, const uint8_t *data, uint32_t length) {
    sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITORPsisiReceive() - received PAT, PATVer %d\r\n",
                version);
    if (version == versions_.pat) {
        return; // parsed again before its table was closed
    }
    if (versions_.pat != kNoVersion) {
        restart();
        return;
    }
    versions_.pat = version;
    PSISI_CloseTableFilter(PSISI_PID_PAT, PSISI_TID_PAT);
    // The whole result is handed on, header included. From here the collection moves on through
    // pmtDone, PMT by PMT.
    SavePmtPidInfo(data, length);
}

void SiMonitorMachine::pmtReceived(uint16_t pid, uint8_t version, const uint8_t *data,
                                   uint32_t length) {
    sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITORPsisiReceive() - received PMT, PMTVer %d\r\n",
                version);
    // The chain has not got as far as the PMTs, so this one does not belong to it.
    if (versions_.sdt == kNoVersion) {
        return;
    }
    // One PID may carry the PMTs of several programs, so the program number has to match too.
    // Bytes 8 and 9 are read only when the result has at least 10.
    if (pid == pmtPid_ && length >= kProgramNumberOffset + 2 &&
        SM_ReadU16BE(data + kProgramNumberOffset) == key_.m_dwServiceId) {
        sm_trace_l6(TRACE_MOD_SIMONITOR,
                    "MONITORPsisiReceive() - received PMT of current service.\r\n");
        // The first PMT only sets the baseline. With 3 known, an arriving 4 is sent on, without
        // the 5 header bytes; with 0xFF known nothing is sent.
        if (versions_.pmt != kNoVersion && versions_.pmt != version) {
            sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITORPsisiReceive() - send changed PMT\r\n");
            PLAY_SendMsg(PLAY_CMD_PMT_DATA, data + kResultHeaderBytes, length - kResultHeaderBytes);
        }
        versions_.pmt = version;
    }
    // Done for the PMT of any service, so that it is not reported again while others are awaited.
    PSISI_CloseTableFilter(pid, PSISI_TID_PMT);
    pmtDone("MONITORPsisiReceive");
}

// The next start may end the wait too: PMTs that cannot be started count
// as timed out.
void SiMonitorMachine::pmtDone(const char *handler) {
    if (!PSISI_IsAllPmtReceived()) {
        PSISI_StartNextPmtFilter();
        // Asked again because starting the next filters can itself complete the set.
        if (!PSISI_IsAllPmtReceived()) {
            return;
        }
    }
    sm_trace_l6(TRACE_MOD_SIMONITOR, "%s() - check if need update\r\n", handler);
    if (CHANNEL_IsMonitorListNeedUpdateToOriginalList()) {
        // The list offered is the one the answer applies: no table is taken
        // into it until then (the answer arms them all again).
        closeCollection();
        sm_trace_l6(TRACE_MOD_SIMONITOR, "%s() - send event NEED_UPDATE\r\n", handler);
        EVENT_SendEvent(EVENT_CHANNEL_NEED_UPDATE, nullptr, 0);
    } else {
        // The lists agree, so there is nothing to ask; from now on only a version change matters.
        armAll();
    }
}

void SiMonitorMachine::processTimeout(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length < kTimeoutBytes) {
        invalidPara("MONITORPsisiReceiveTimeout");
        return;
    }
    if (state_.load() != MONITOR_PSISI_RUNNING) {
        return;
    }
    const uint16_t pid = SM_ReadU16BE(data);
    const uint16_t tableId = SM_ReadU16BE(data + 2);
    sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITORPsisiReceiveTimeout() - pid 0x%x, table id 0x%x.\r\n",
                pid, tableId);
    // A missing PMT counts as done, so one silent service cannot hold up the comparison.
    if (tableId == PSISI_TID_PMT) {
        PSISI_CloseTableFilter(pid, PSISI_TID_PMT);
        pmtDone("MONITORPsisiReceiveTimeout");
    } else if (tableId == PSISI_TID_NIT_ACTUAL) {
        PSISI_CloseTableFilter(PSISI_PID_NIT, PSISI_TID_NIT_ACTUAL);
        // versions_.nit stays unknown. Unless a NIT arrives later, the next start on this stream
        // collects everything anew.
        open(PSISI_PID_SDT, PSISI_TID_SDT_ACTUAL, kNoVersion);
    }
}

void SiMonitorMachine::processConfirm(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length == 0) {
        invalidPara("MONITORPsisiUpdateConfirm");
        return;
    }
    // The monitor may have been stopped while the user was deciding. The offered list is then not
    // applied, and no table is armed.
    if (state_.load() != MONITOR_PSISI_RUNNING) {
        sendUpdated(0);
        return;
    }
    if (data[0] == kUpdate) {
        sm_trace_l6(TRACE_MOD_SIMONITOR, "MONITORPsisiUpdateConfirm() - update\r\n");
        // The list in memory is updated first, because the save writes that list to the file.
        CHANNEL_UpdateMonitorListServiceInfoToOriginalList();
        sendUpdated(saveOriginalList() ? 1 : 0);
    } else {
        CHANNEL_FreeServiceInfoList(SER_LIST_MONITOR);
        sendUpdated(0);
    }
    // closeCollection shut the tables when the update was offered, so both answers must arm them.
    // The known versions are kept, so after a refusal the same tables do not raise the question
    // again.
    armAll();
}

} // namespace tavello::simonitor
