// The PMT: in scan and monitor status the class and signal values of a
// service the list holds; in zapping status every section goes to the
// zapper.
#include "channel_rules.h"
#include "mpegts/pmt.h"
#include "psisi.h"
#include "psisi_context_internal.h"
#include "psisi_descriptors.h"
#include "psisi_reports.h"
#include "psisi_section.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"
#include "si/channel_list.h"

#include <cstring>
#include <optional>

using namespace tavello::psisi;
using namespace tavello::channel;
namespace mpegts = tavello::mpegts;

namespace {

// PID and table id in two bytes each, then the version; in monitor status the section follows.
constexpr size_t kResultHeaderBytes = 5;
constexpr char kUnknownName[] = "Unknow service name";

// Matches on the table id, not on a PID as the PAT does, because each program may carry its PMT on
// a PID of its own.
bool fitsPmt(uint8_t status, const PSISI_TableInfo &table) {
    return status != PSISI_STATUS_IDLE && table.state.tableId == PSISI_TID_PMT;
}

// The zapper takes every PMT section, current or not, seen or not.
void sendToZapperWhenZapping(const ContextView &context, const uint8_t *section,
                             const SectionHeader &header, Outbox &outbox) {
    if (context.status == PSISI_STATUS_ZAPPING) {
        // The section length counts the bytes after its own field, so the 3 bytes up to there are
        // added: a length of 23 means 26 bytes to send.
        outbox.sendToZapper(section, header.sectionLength + 3u);
    }
}

const ParserRules kPmt{"ProcessPmtTable", mpegts::kPmtMinimumBytes, true, fitsPmt,
                       sendToZapperWhenZapping};

bool isVideo(uint8_t streamType) {
    using namespace mpegts;
    switch (streamType) {
    case kMpeg1Video:
    case kMpeg2Video:
    case kH264Video:
    case kHevcVideo:
    case kAvsVideo:
        return true;
    default:
        return false;
    }
}

bool isAudio(uint8_t streamType) {
    using namespace mpegts;
    switch (streamType) {
    case kMpeg1Audio:
    case kMpeg2Audio:
    case kAdtsAac:
    case kLatmAac:
    case kAc3Audio:
    case kDtsAudio:
        return true;
    default:
        return false;
    }
}

bool isData(uint8_t streamType) {
    return streamType == mpegts::kDsmccSections;
}

// The streams mark a service that no service descriptor has described.
void ProcessEsData(const std::vector<PmtStreamUse> &streams, dvb_service_t &record,
                   enSerListType list, Outbox &outbox) {
    bool video = false;
    bool audio = false;
    bool data = false;
    // All streams are visited before a class is chosen, so their order in the PMT does not matter.
    // Their descriptors work on the same record and may set the class themselves, which is why it
    // is checked only after the loop.
    for (const PmtStreamUse &stream : streams) {
        video = video || isVideo(stream.streamType);
        audio = audio || isAudio(stream.streamType);
        data = data || isData(stream.streamType);
        ProcessDescriptor(stream.descriptors, record, list, outbox);
    }
    if (record.m_bSerType != kClassUndescribed) {
        return;
    }
    // Video outranks audio and audio outranks data: H.264 with AAC gives TV, AAC with DSM-CC
    // sections gives radio. With none of the three the service stays undescribed.
    if (video) {
        record.m_bSerType = kClassTv;
    } else if (audio) {
        record.m_bSerType = kClassRadio;
    } else if (data) {
        record.m_bSerType = kClassData;
    }
}

// The descriptors run first, because the class taken from the streams and the substitute name are
// only for what they leave open. Signal and T2 values come from the context and replace those in
// the record.
void describeService(const PmtService &service, dvb_service_t &record, const ContextView &context,
                     enSerListType list, Outbox &outbox) {
    ProcessDescriptor(service.program, record, list, outbox);
    ProcessEsData(service.streams, record, list, outbox);
    record.m_bPlpId = context.t2.m_bPlpId;
    record.m_bProfileType = context.t2.m_bProfile;
    record.m_bSgnlStrength = context.strength;
    record.m_bSgnlQuality = context.quality;
    // The length leaves out the terminating zero, so the substitute name counts 19 bytes.
    if (record.m_bSerNameLen == 0) {
        std::memcpy(record.m_pbServiceName, kUnknownName, sizeof(kUnknownName) - 1);
        record.m_bSerNameLen = sizeof(kUnknownName) - 1;
    }
}

// The form depends on the status: a scan gets 4 bytes without version or section, monitoring gets
// the version and the whole section as well. Zapping gets nothing here, since
// sendToZapperWhenZapping has already passed the section on.
void reportPmt(const ContextView &context, uint16_t pid, const SectionHeader &header,
               const uint8_t *section, Outbox &outbox) {
    const uint32_t sectionBytes = header.sectionLength + 3u;
    if (context.status == PSISI_STATUS_SEARCH) {
        uint8_t message[4];
        SM_WriteU16BE(message, pid);
        SM_WriteU16BE(message + 2, PSISI_TID_PMT);
        outbox.reportResult(context.status, message, sizeof(message));
        return;
    }
    if (context.status != PSISI_STATUS_MONITOR) {
        return;
    }
    auto *message = static_cast<uint8_t *>(SM_Malloc(kResultHeaderBytes + sectionBytes));
    // Without memory the report is dropped, but the list has already been updated by then.
    if (message == nullptr) {
        return;
    }
    SM_WriteU16BE(message, pid);
    SM_WriteU16BE(message + 2, PSISI_TID_PMT);
    message[4] = header.version;
    std::memcpy(message + kResultHeaderBytes, section, sectionBytes);
    outbox.reportResult(context.status, message, kResultHeaderBytes + sectionBytes);
    // The message is freed as soon as reportResult returns, so the outbox must not keep the
    // pointer.
    SM_Free(message);
}

// The PMT's descriptors and streams; a stream whose ES_info_length runs
// past the section ends its streams. The program info is cut at the end of
// the section when its length runs past it.
std::optional<PmtService> decodePmt(const uint8_t *section, size_t length) {
    const std::optional<mpegts::Pmt> pmt = mpegts::DecodePmt(section, length);
    if (!pmt) {
        return std::nullopt;
    }
    return DecodePmtService(*pmt);
}

void applyPmt(LockedSlot &table, const ContextView &context, const PmtService &service,
              const uint8_t *section, const SectionHeader &header, Outbox &outbox) {
    const enSerListType list = listOf(context.status);
    // In a PMT section the table id extension is the program number, which serves as the service
    // id. Tuner type and frequency come from the same context fields that the PAT parser uses for
    // the services it adds, so that the look-up can find them.
    ServiceKey key{};
    key.m_dwNetId = context.orgNetId;
    key.m_dwTsId = context.tsId;
    key.m_dwServiceId = header.extension;
    key.m_bTunerType = context.tuning.m_bTunerType;
    key.m_dwFrqn = context.tuning.m_dwFrequency;
    dvb_service_t record{};
    // The record is a copy from the list, so changes count only once it is merged back. A service
    // the list does not hold is traced and not added; in a scan the PAT has to enter it first.
    if (CHANNEL_ServiceInfoGet(&key, &record, list) == 0) {
        describeService(service, record, context, list, outbox);
        CHANNEL_UpdateServiceInfoToList(&record, list);
    } else {
        sm_trace_l4(TRACE_MOD_PSISI, "ProcessPmtTable()- no valid sevice in the list. \r\n");
    }
    // The report does not depend on the look-up: a complete table is reported even if its service
    // is not in the list.
    if (finishIfComplete(*table)) {
        reportPmt(context, table->pid, header, section, outbox);
    }
}

} // namespace

// What decodePmt yields is what applyPmt takes as its service, so the two have to change together.
extern "C" int ProcessPmtTable(int32_t handle, const uint8_t *section, uint32_t length) {
    return runParser(kPmt, handle, section, length, decodePmt, applyPmt);
}
