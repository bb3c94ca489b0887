#include "epg_save_table.h"

#include "epg_event_write.h"
#include "epg_service_row.h"
#include "stick/db/db_decimal.h"
#include "stick/db/db_operations.h"
#include "stick/db/db_schema.h"

using tavello::db::DecimalText;

extern "C" int EPG_SaveNitRow(const EPG_NitHeader_t *header) {
    if (header == nullptr) {
        return -1;
    }
    const DecimalText version(header->m_bVersion), networkId(header->m_wNetworkId),
        onId(header->m_wOnId), tsId(header->m_wTsId);
    const DB_FieldPair pairs[] = {
        {"column_number", "0", 0},       version.pair("version_number"),
        networkId.pair("network_id"),    onId.pair("original_network_id"),
        tsId.pair("tansport_stream_id"),
    };
    return DB_InsertRecord(DB_TABLE_NIT, pairs, 5) == 0 ? 0 : -1;
}

extern "C" int EPG_SaveTableToDB(uint32_t tableType, const void *header, uint32_t headerSize) {
    if (header == nullptr) {
        return -1;
    }
    switch (tableType) {
    case EPG_SAVE_NIT:
        return headerSize == sizeof(EPG_NitHeader_t)
                   ? EPG_SaveNitRow(static_cast<const EPG_NitHeader_t *>(header))
                   : -1;
    case EPG_SAVE_SDT:
        return headerSize == sizeof(EPG_SdtHeader_t)
                   ? EPG_SaveSdtRow(static_cast<const EPG_SdtHeader_t *>(header))
                   : -1;
    case EPG_SAVE_PF_EVENTS:
        return headerSize == sizeof(EPG_EitHeader_t)
                   ? EPG_SaveEitPfEvents(static_cast<const EPG_EitHeader_t *>(header))
                   : -1;
    case EPG_SAVE_SCHEDULE_EVENTS:
        return headerSize == sizeof(EPG_EitHeader_t)
                   ? EPG_SaveEitScheduleEvents(static_cast<const EPG_EitHeader_t *>(header))
                   : -1;
    default:
        return -1;
    }
}
