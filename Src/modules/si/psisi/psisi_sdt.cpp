// The SDT: names, classes and flags of the services of the stream, merged
// into the list of the status and written to the guide database's row of
// each service.
#include "epg_service_row.h"
#include "psisi.h"
#include "psisi_context_internal.h"
#include "psisi_descriptors.h"
#include "psisi_reports.h"
#include "psisi_section.h"
#include "runtime/sm_bytes.h"
#include "si/channel_list.h"

using namespace tavello::psisi;

namespace {

// Any other status has no service list to merge into, so its sections are dropped before decoding.
bool fitsSdt(uint8_t status, const PSISI_TableInfo &table) {
    return (status == PSISI_STATUS_SEARCH || status == PSISI_STATUS_MONITOR) &&
           table.pid == PSISI_PID_SDT;
}

// The true makes takeSection refuse sections that are not yet current, and the null means that no
// hook sees the whole section first.
const ParserRules kSdt{"ProcessSdtTable", kSdtMinimumBytes, true, fitsSdt, nullptr};

// The record the list already holds for the service, on the current
// tuning, or a new one with the service's key.
dvb_service_t workingRecord(uint16_t orgNetId, uint16_t tsId, uint16_t serviceId,
                            const ContextView &context, enSerListType list) {
    // Zeroed first, so that a service new to the list starts with empty names and flags.
    dvb_service_t record{};
    ServiceKey key{};
    key.m_dwNetId = orgNetId;
    key.m_dwTsId = tsId;
    key.m_dwServiceId = serviceId;
    key.m_bTunerType = context.tuning.m_bTunerType;
    key.m_dwFrqn = context.tuning.m_dwFrequency;
    // A result of 0 means the list had the service. The stored record keeps its other fields, but
    // its tuner type and frequency are replaced by those of the current tuning.
    if (CHANNEL_ServiceInfoGet(&key, &record, list) == 0) {
        record.m_stService.m_bTunerType = key.m_bTunerType;
        record.m_stService.m_dwFrqn = key.m_dwFrqn;
    } else {
        record.m_stService = key;
    }
    // The PLP and profile are not part of the key, so they are set for found and new records
    // alike.
    if (key.m_bTunerType == TUNER_TYPE_DVBT2) {
        record.m_bPlpId = context.t2.m_bPlpId;
        record.m_bProfileType = context.t2.m_bProfile;
    }
    return record;
}

// The two receivers get different layouts: the scan 6 bytes ending in the 16-bit transport stream
// id, the monitor 5 bytes ending in the version. The else branch means monitor status, since
// fitsSdt lets no third status through.
void reportSdt(const ContextView &context, const SectionHeader &header, Outbox &outbox) {
    uint8_t message[6];
    SM_WriteU16BE(message, PSISI_PID_SDT);
    SM_WriteU16BE(message + 2, PSISI_TID_SDT_ACTUAL);
    if (context.status == PSISI_STATUS_SEARCH) {
        SM_WriteU16BE(message + 4, header.extension);
        outbox.reportResult(context.status, message, 6);
    } else {
        message[4] = header.version;
        outbox.reportResult(context.status, message, 5);
    }
}

// Runs with the table locked, once per new section. Services are merged section by section, while
// the current ids and the report wait for the last missing section.
void applySdt(LockedSlot &table, const ContextView &context, const Sdt &sdt, const uint8_t *,
              const SectionHeader &header, Outbox &outbox) {
    const enSerListType list = listOf(context.status);
    for (const SdtService &service : sdt.services) {
        dvb_service_t record =
            workingRecord(sdt.orgNetId, header.extension, service.serviceId, context, list);
        // Must come before the descriptors: ProcessServiceDesc sets the flag to 0 for an unlisted
        // name, and setting it to 1 afterwards would list that service again.
        record.m_bIsVaild = 1;
        record.m_bEitFlag = service.eitFlags;
        record.m_bRunStatus = service.runStatus;
        ProcessDescriptor(service.descriptors, record, list, outbox);
        CHANNEL_UpdateServiceInfoToList(&record, list);
        // Comes after the descriptors, so that the guide's row gets the names and class they
        // filled in.
        EPG_UpdateSdtServiceInfo(&record, header.version);
    }
    // With last section number 2, this holds only once sections 0, 1 and 2 have been seen, in
    // whatever order they came.
    if (finishIfComplete(*table)) {
        PSISI_SetCurTsId(header.extension);
        PSISI_SetCurOrgNetId(sdt.orgNetId);
        reportSdt(context, header, outbox);
    }
}

} // namespace

extern "C" int ProcessSdtTable(int32_t handle, const uint8_t *section, uint32_t length) {
    return runParser(kSdt, handle, section, length, DecodeSdt, applySdt);
}
