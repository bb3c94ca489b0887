// The PAT: in scan and monitor status the programs of the stream (a service
// known from the PAT alone enters the original list during a scan) and the
// PAT result collected from them, in zapping status the PMT PID of the
// service being switched to.
#include "psisi.h"
#include "psisi_context_internal.h"
#include "psisi_pat_result.h"
#include "psisi_reports.h"
#include "psisi_section.h"
#include "runtime/sm_bytes.h"
#include "si/channel_list.h"

#include <cstring>

namespace tavello::psisi {
namespace {

// The PID and the table id take bytes 0 to 3, two bytes each. The version at 4 and the two-byte
// count at 5 complete the 7-byte header.
constexpr uint32_t kVersionOffset = 4;
constexpr uint32_t kCountOffset = 5;

PatResult g_collected{};

} // namespace

// Takes the context lock itself; that lock is a plain mutex, so a caller must not hold it already.
// An entry past the limit is dropped silently, and a program listed twice is stored twice.
void appendPatEntry(uint16_t programNumber, uint16_t pmtPid) {
    std::lock_guard<std::mutex> guard(contextLock());
    if (g_collected.count >= kPatResultMaxEntries) {
        return;
    }
    // With two entries held, the third goes to byte 7 + 2 * 4 = 15.
    uint8_t *entry = g_collected.bytes + kPatResultHeaderBytes + g_collected.count * kPatEntryBytes;
    SM_WriteU16BE(entry, programNumber);
    SM_WriteU16BE(entry + 2, pmtPid);
    ++g_collected.count;
}

void takePatResult(uint8_t version, PatResult *result) {
    std::lock_guard<std::mutex> guard(contextLock());
    // Zeroing the header also writes PID 0 and table id 0. The entries are not touched, and bytes
    // after the last one may stem from an earlier collection, so a reader must go by the count.
    std::memset(g_collected.bytes, 0, kPatResultHeaderBytes);
    g_collected.bytes[kVersionOffset] = version;
    SM_WriteU16BE(g_collected.bytes + kCountOffset, g_collected.count);
    *result = g_collected;
    g_collected.count = 0;
}

void forgetPatEntries() {
    std::lock_guard<std::mutex> guard(contextLock());
    g_collected.count = 0;
}

} // namespace tavello::psisi

using namespace tavello::psisi;

namespace {

// An empty result ends after the version and carries no count.
constexpr uint32_t kEmptyResultBytes = 5;

bool fitsPat(uint8_t status, const PSISI_TableInfo &table) {
    return status != PSISI_STATUS_IDLE && table.pid == PSISI_PID_PAT;
}

// No per-section hook is set: in zapping status applyPat sends the zapper a PID, not the section.
const ParserRules kPat{"ProcessPatTable", kPatMinimumBytes, true, fitsPat, nullptr};

// The PMT PID last sent to the zapper; kept across sections and switches.
uint16_t g_sentPmtPid = PSISI_PID_NONE;

void sendPmtPid(uint16_t pid, Outbox &outbox) {
    uint8_t message[2];
    SM_WriteU16BE(message, pid);
    outbox.sendToZapper(message, sizeof(message));
}

void ProcessPmtPidInfo(const Pat &pat, const ContextView &context) {
    for (const PatProgram &program : pat.programs) {
        const uint16_t number = program.number;
        // Program number 0 gives the network PID and names no service.
        if (number == 0) {
            continue;
        }
        if (context.status == PSISI_STATUS_SEARCH) {
            dvb_service_t record{};
            record.m_stService.m_dwNetId = context.orgNetId;
            record.m_stService.m_dwTsId = pat.tsId;
            record.m_stService.m_dwServiceId = number;
            record.m_stService.m_bTunerType = context.tuning.m_bTunerType;
            record.m_stService.m_dwFrqn = context.tuning.m_dwFrequency;
            // A service the list already holds is left alone, since this record has nothing but
            // the key to offer.
            if (CHANNEL_IsServiceInList(&record.m_stService, SER_LIST_ORIGINAL) == 0) {
                CHANNEL_UpdateServiceInfoToList(&record, SER_LIST_ORIGINAL);
            }
        }
        appendPatEntry(number, program.pid);
    }
}

// The PMT PID of the last program that is the current service; 0x1FFF
// when the PAT does not list it.
uint16_t GetFixedPmtPid(const Pat &pat, uint16_t serviceId) {
    uint16_t pid = PSISI_PID_NONE;
    for (const PatProgram &program : pat.programs) {
        if (program.number == serviceId) {
            pid = program.pid;
        }
    }
    return pid;
}

void reportCollected(const ContextView &context, uint8_t version, Outbox &outbox) {
    PatResult result;
    takePatResult(version, &result);
    // Returning here also keeps an empty PAT away from CHANNEL_FreeServiceInfoByPAT in monitor
    // status.
    if (result.count == 0) {
        outbox.reportResult(context.status, result.bytes, kEmptyResultBytes);
        return;
    }
    if (context.status == PSISI_STATUS_MONITOR) {
        CHANNEL_FreeServiceInfoByPAT(result.bytes + kPatResultHeaderBytes, result.count,
                                     PSISI_GetCurTsId(), context.orgNetId);
    }
    outbox.reportResult(context.status, result.bytes, kPatResultBytes);
}

// Each section is applied as it comes, while the report waits for the complete table. The stream
// id has to be set before that, because reportCollected reads it back through PSISI_GetCurTsId.
void applyPat(LockedSlot &table, const ContextView &context, const Pat &pat, const uint8_t *,
              const SectionHeader &header, Outbox &outbox) {
    const bool zapping = context.status == PSISI_STATUS_ZAPPING;
    if (!zapping) {
        PSISI_SetCurTsId(pat.tsId);
        ProcessPmtPidInfo(pat, context);
    } else if (pat.tsId == context.tsId) {
        const uint16_t pid = GetFixedPmtPid(pat, context.serviceId);
        if (pid != g_sentPmtPid) {
            g_sentPmtPid = pid;
            sendPmtPid(pid, outbox);
        }
    }
    if (!finishIfComplete(*table)) {
        return;
    }
    if (zapping) {
        // Sent even when the PID has not changed. A section that both changes the PID and
        // completes the table therefore sends the same PID twice.
        sendPmtPid(g_sentPmtPid, outbox);
    } else {
        reportCollected(context, header.version, outbox);
    }
}

} // namespace

extern "C" int ProcessPatTable(int32_t handle, const uint8_t *section, uint32_t length) {
    return runParser(kPat, handle, section, length, DecodePat, applyPat);
}
