// The NIT: delivery descriptors (tuning entries for the scan), the services
// each transport stream carries and their channel numbers.
#include "psisi_context_internal.h"
#include "psisi_descriptors.h"
#include "psisi_parsers.h"
#include "psisi_reports.h"
#include "psisi_section.h"
#include "runtime/sm_bytes.h"

#include <algorithm>

using namespace tavello::psisi;

namespace {

constexpr size_t kNetworkLoopLengthAt = 8;
constexpr size_t kNetworkLoopAt = 10;
constexpr size_t kStreamHeaderBytes = 6;
constexpr size_t kStreamLoopLengthAt = 4;

bool fitsNit(uint8_t status, const PSISI_TableInfo &table) {
    return (status == PSISI_STATUS_SEARCH || status == PSISI_STATUS_MONITOR) &&
           table.pid == PSISI_PID_NIT;
}

// Header, network descriptors length and transport stream loop length.
const ParserRules kNit{"ProcessNitTable", kNetworkLoopAt + 2 + kCrcBytes, false, fitsNit, nullptr};

void reportNit(const ContextView &context, uint8_t tableId, uint8_t version) {
    uint8_t message[5];
    SM_WriteU16BE(message, PSISI_PID_NIT);
    SM_WriteU16BE(message + 2, tableId);
    message[4] = version;
    reportResult(context.status, message, context.status == PSISI_STATUS_SEARCH ? 4 : 5);
}

// The descriptors of one transport stream share one record: each handled
// item writes its service id (and numbers) into it before its look-up.
void ProcessStream(ByteSpan stream, ByteSpan descriptors, const ContextView &context,
                   enSerListType list) {
    dvb_service_t record{};
    record.m_stService.m_dwTsId = stream.u16(0);
    record.m_stService.m_dwNetId = stream.u16(2);
    if (context.tuning.m_bTunerType == TUNER_TYPE_DVBT2) {
        record.m_bPlpId = context.t2.m_bPlpId;
        record.m_bProfileType = context.t2.m_bProfile;
    }
    ProcessDescriptor(descriptors, record, list);
}

// The network descriptors and, when it fits in the section, the loop of
// transport streams.
void ProcessNitLoops(ByteSpan bytes, const ContextView &context, enSerListType list) {
    const size_t networkLength = bytes.length12(kNetworkLoopLengthAt);
    const ByteSpan network = bytes.from(kNetworkLoopAt);
    dvb_service_t none{};
    ProcessDescriptor(network.sub(0, std::min(networkLength, network.size)), none, list);
    const size_t streamLengthAt = kNetworkLoopAt + networkLength;
    if (!bytes.covers(streamLengthAt, 2)) {
        return;
    }
    const size_t streamLength = bytes.length12(streamLengthAt);
    if (!bytes.covers(streamLengthAt + 2, streamLength)) {
        return;
    }
    forEachLoopEntry(bytes.sub(streamLengthAt + 2, streamLength), kStreamHeaderBytes,
                     kStreamLoopLengthAt, [&](ByteSpan stream, ByteSpan descriptors) {
                         ProcessStream(stream, descriptors, context, list);
                     });
}

void parseNit(LockedSlot &table, const ContextView &context, const uint8_t *section,
              const SectionHeader &header) {
    ProcessNitLoops(withoutCrc(section, header), context, listOf(context.status));
    if (finishIfComplete(*table)) {
        reportNit(context, section[0], header.version);
    }
}

} // namespace

extern "C" int ProcessNitTable(int32_t handle, const uint8_t *section, uint32_t length) {
    return runParser(kNit, handle, section, length, parseNit);
}
