// The PMT: in scan and monitor status the class and signal values of a
// service the list holds; in zapping status every section goes to the
// zapper.
#include "channel_rules.h"
#include "psisi_context_internal.h"
#include "psisi_descriptors.h"
#include "psisi_parsers.h"
#include "psisi_reports.h"
#include "psisi_section.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"
#include "si/channel_list.h"

#include <algorithm>
#include <cstring>

using namespace tavello::psisi;
using namespace tavello::channel;

namespace {

constexpr size_t kProgramInfoLengthAt = 10;
constexpr size_t kProgramInfoAt = 12;
constexpr size_t kStreamHeaderBytes = 5;
constexpr size_t kStreamLoopLengthAt = 3;
constexpr size_t kResultHeaderBytes = 5;
constexpr char kUnknownName[] = "Unknow service name";

bool fitsPmt(uint8_t status, const PSISI_TableInfo &table) {
    return status != PSISI_STATUS_IDLE && table.state.tableId == PSISI_TID_PMT;
}

// The zapper takes every PMT section, current or not, seen or not.
void sendToZapperWhenZapping(const ContextView &context, const uint8_t *section,
                             const SectionHeader &header) {
    if (context.status == PSISI_STATUS_ZAPPING) {
        sendToZapper(section, header.sectionLength + 3u);
    }
}

const ParserRules kPmt{"ProcessPmtTable", kProgramInfoAt + kCrcBytes, true, fitsPmt,
                       sendToZapperWhenZapping};

bool isVideo(uint8_t streamType) {
    switch (streamType) {
    case 0x01:
    case 0x02:
    case 0x1B:
    case 0x24:
    case 0x42:
        return true;
    default:
        return false;
    }
}

bool isAudio(uint8_t streamType) {
    switch (streamType) {
    case 0x03:
    case 0x04:
    case 0x0F:
    case 0x11:
    case 0x81:
    case 0x82:
        return true;
    default:
        return false;
    }
}

bool isData(uint8_t streamType) {
    return streamType == 0x0B;
}

// The streams mark a service that no service descriptor has described.
void ProcessEsData(ByteSpan streams, dvb_service_t &record, enSerListType list) {
    bool video = false;
    bool audio = false;
    bool data = false;
    forEachLoopEntry(streams, kStreamHeaderBytes, kStreamLoopLengthAt,
                     [&](ByteSpan stream, ByteSpan descriptors) {
                         const uint8_t type = stream.u8(0);
                         video = video || isVideo(type);
                         audio = audio || isAudio(type);
                         data = data || isData(type);
                         ProcessDescriptor(descriptors, record, list);
                     });
    if (record.m_bSerType != kClassUndescribed) {
        return;
    }
    if (video) {
        record.m_bSerType = kClassTv;
    } else if (audio) {
        record.m_bSerType = kClassRadio;
    } else if (data) {
        record.m_bSerType = kClassData;
    }
}

void describeService(ByteSpan bytes, dvb_service_t &record, const ContextView &context,
                     enSerListType list) {
    const size_t infoLength = bytes.length12(kProgramInfoLengthAt);
    const ByteSpan afterHeader = bytes.from(kProgramInfoAt);
    const size_t infoBytes = std::min(infoLength, afterHeader.size);
    ProcessDescriptor(afterHeader.sub(0, infoBytes), record, list);
    ProcessEsData(afterHeader.from(infoBytes), record, list);
    record.m_bPlpId = context.t2.m_bPlpId;
    record.m_bProfileType = context.t2.m_bProfile;
    record.m_bSgnlStrength = context.strength;
    record.m_bSgnlQuality = context.quality;
    if (record.m_bSerNameLen == 0) {
        std::memcpy(record.m_pbServiceName, kUnknownName, sizeof(kUnknownName) - 1);
        record.m_bSerNameLen = sizeof(kUnknownName) - 1;
    }
}

void reportPmt(const ContextView &context, uint16_t pid, const SectionHeader &header,
               const uint8_t *section) {
    const uint32_t sectionBytes = header.sectionLength + 3u;
    if (context.status == PSISI_STATUS_SEARCH) {
        uint8_t message[4];
        SM_WriteU16BE(message, pid);
        SM_WriteU16BE(message + 2, PSISI_TID_PMT);
        reportResult(context.status, message, sizeof(message));
        return;
    }
    if (context.status != PSISI_STATUS_MONITOR) {
        return;
    }
    auto *message = static_cast<uint8_t *>(SM_Malloc(kResultHeaderBytes + sectionBytes));
    if (message == nullptr) {
        return;
    }
    SM_WriteU16BE(message, pid);
    SM_WriteU16BE(message + 2, PSISI_TID_PMT);
    message[4] = header.version;
    std::memcpy(message + kResultHeaderBytes, section, sectionBytes);
    reportResult(context.status, message, kResultHeaderBytes + sectionBytes);
    SM_Free(message);
}

void parsePmt(LockedSlot &table, const ContextView &context, const uint8_t *section,
              const SectionHeader &header) {
    const enSerListType list = listOf(context.status);
    ServiceKey key{};
    key.m_dwNetId = context.orgNetId;
    key.m_dwTsId = context.tsId;
    key.m_dwServiceId = header.extension;
    key.m_bTunerType = context.tuning.m_bTunerType;
    key.m_dwFrqn = context.tuning.m_dwFrequency;
    dvb_service_t record{};
    if (CHANNEL_ServiceInfoGet(&key, &record, list) == 0) {
        describeService(withoutCrc(section, header), record, context, list);
        CHANNEL_UpdateServiceInfoToList(&record, list);
    } else {
        sm_trace_l4(TRACE_MOD_PSISI, "ProcessPmtTable()- no valid sevice in the list. \r\n");
    }
    if (finishIfComplete(*table)) {
        reportPmt(context, table->pid, header, section);
    }
}

} // namespace

extern "C" int ProcessPmtTable(int32_t handle, const uint8_t *section, uint32_t length) {
    return runParser(kPmt, handle, section, length, parsePmt);
}
