// The PAT: in scan and monitor status the programs of the stream (a service
// known from the PAT alone enters the original list during a scan), in
// zapping status the PMT PID of the service being switched to.
#include "psisi_context_internal.h"
#include "psisi_parsers.h"
#include "psisi_pat_result.h"
#include "psisi_reports.h"
#include "psisi_section.h"
#include "runtime/sm_bytes.h"
#include "si/channel_list.h"

using namespace tavello::psisi;

namespace {

constexpr size_t kProgramsAt = kLongHeaderBytes;
constexpr size_t kProgramBytes = 4;
constexpr uint32_t kEmptyResultBytes = 5;

bool fitsPat(uint8_t status, const PSISI_TableInfo &table) {
    return status != PSISI_STATUS_IDLE && table.pid == PSISI_PID_PAT;
}

const ParserRules kPat{"ProcessPatTable", kLongHeaderBytes + kCrcBytes, true, fitsPat, nullptr};

// The PMT PID last sent to the zapper; kept across sections and switches.
uint16_t g_sentPmtPid = PSISI_PID_NONE;

uint16_t programNumberOf(ByteSpan program) {
    return program.u16(0);
}

uint16_t pmtPidOf(ByteSpan program) {
    return program.u16(2) & 0x1FFF;
}

void sendPmtPid(uint16_t pid) {
    uint8_t message[2];
    SM_WriteU16BE(message, pid);
    sendToZapper(message, sizeof(message));
}

void ProcessPmtPidInfo(ByteSpan programs, uint16_t tsId, const ContextView &context) {
    forEachItem(programs, kProgramBytes, [&](ByteSpan program) {
        const uint16_t number = programNumberOf(program);
        if (number == 0) {
            return;
        }
        if (context.status == PSISI_STATUS_SEARCH) {
            dvb_service_t record{};
            record.m_stService.m_dwNetId = context.orgNetId;
            record.m_stService.m_dwTsId = tsId;
            record.m_stService.m_dwServiceId = number;
            record.m_stService.m_bTunerType = context.tuning.m_bTunerType;
            record.m_stService.m_dwFrqn = context.tuning.m_dwFrequency;
            if (CHANNEL_IsServiceInList(&record.m_stService, SER_LIST_ORIGINAL) == 0) {
                CHANNEL_UpdateServiceInfoToList(&record, SER_LIST_ORIGINAL);
            }
        }
        appendPatEntry(number, pmtPidOf(program));
    });
}

// The PMT PID of the last program that is the current service; 0x1FFF
// when the PAT does not list it.
uint16_t GetFixedPmtPid(ByteSpan programs, uint16_t serviceId) {
    uint16_t pid = PSISI_PID_NONE;
    forEachItem(programs, kProgramBytes, [&](ByteSpan program) {
        if (programNumberOf(program) == serviceId) {
            pid = pmtPidOf(program);
        }
    });
    return pid;
}

void reportCollected(const ContextView &context, uint8_t version) {
    PatResult result;
    takePatResult(version, &result);
    if (result.count == 0) {
        reportResult(context.status, result.bytes, kEmptyResultBytes);
        return;
    }
    if (context.status == PSISI_STATUS_MONITOR) {
        CHANNEL_FreeServiceInfoByPAT(result.bytes + kPatResultHeaderBytes, result.count,
                                     PSISI_GetCurTsId(), context.orgNetId);
    }
    reportResult(context.status, result.bytes, kPatResultBytes);
}

void parsePat(LockedSlot &table, const ContextView &context, const uint8_t *section,
              const SectionHeader &header) {
    const ByteSpan programs = withoutCrc(section, header).from(kProgramsAt);
    const bool zapping = context.status == PSISI_STATUS_ZAPPING;
    if (!zapping) {
        PSISI_SetCurTsId(header.extension);
        ProcessPmtPidInfo(programs, header.extension, context);
    } else if (header.extension == context.tsId) {
        const uint16_t pid = GetFixedPmtPid(programs, context.serviceId);
        if (pid != g_sentPmtPid) {
            g_sentPmtPid = pid;
            sendPmtPid(pid);
        }
    }
    if (!finishIfComplete(*table)) {
        return;
    }
    if (zapping) {
        sendPmtPid(g_sentPmtPid);
    } else {
        reportCollected(context, header.version);
    }
}

} // namespace

extern "C" int ProcessPatTable(int32_t handle, const uint8_t *section, uint32_t length) {
    return runParser(kPat, handle, section, length, parsePat);
}
