// The NIT: delivery descriptors (tuning entries for the scan), the services
// each transport stream carries and their channel numbers.
#include "psisi.h"
#include "psisi_context_internal.h"
#include "psisi_descriptors.h"
#include "psisi_reports.h"
#include "psisi_section.h"
#include "runtime/sm_bytes.h"

using namespace tavello::psisi;

namespace {

bool fitsNit(uint8_t status, const PSISI_TableInfo &table) {
    return (status == PSISI_STATUS_SEARCH || status == PSISI_STATUS_MONITOR) &&
           table.pid == PSISI_PID_NIT;
}

const ParserRules kNit{"ProcessNitTable", kNitMinimumBytes, false, fitsNit, nullptr};

void reportNit(const ContextView &context, uint8_t tableId, uint8_t version, Outbox &outbox) {
    uint8_t message[5];
    SM_WriteU16BE(message, PSISI_PID_NIT);
    SM_WriteU16BE(message + 2, tableId);
    message[4] = version;
    outbox.reportResult(context.status, message, context.status == PSISI_STATUS_SEARCH ? 4 : 5);
}

// The descriptors of one transport stream share one record: each handled
// item writes its service id (and numbers) into it before its look-up.
void ProcessStream(const NitStream &stream, const ContextView &context, enSerListType list,
                   Outbox &outbox) {
    dvb_service_t record{};
    record.m_stService.m_dwTsId = stream.tsId;
    record.m_stService.m_dwNetId = stream.orgNetId;
    if (context.tuning.m_bTunerType == TUNER_TYPE_DVBT2) {
        record.m_bPlpId = context.t2.m_bPlpId;
        record.m_bProfileType = context.t2.m_bProfile;
    }
    ProcessDescriptor(stream.descriptors, record, list, outbox);
}

// The network descriptors work on an all-zero record; then each transport
// stream of the loop.
void applyNit(LockedSlot &table, const ContextView &context, const Nit &nit, const uint8_t *,
              const SectionHeader &header, Outbox &outbox) {
    const enSerListType list = listOf(context.status);
    dvb_service_t none{};
    ProcessDescriptor(nit.network, none, list, outbox);
    for (const NitStream &stream : nit.streams) {
        ProcessStream(stream, context, list, outbox);
    }
    if (finishIfComplete(*table)) {
        reportNit(context, nit.tableId, header.version, outbox);
    }
}

} // namespace

extern "C" int ProcessNitTable(int32_t handle, const uint8_t *section, uint32_t length) {
    return runParser(kNit, handle, section, length, DecodeNit, applyNit);
}
