/*
 * Keeps one SDT row per service up to date and reads it back. EPG_UpdateSdtServiceInfo is the path
 * for a received service: it looks the row up by its three ids, leaves it alone when the version
 * is the same, rewrites it when the version differs and inserts it when there is none. A rewrite
 * carries over the two stored guide versions, while an insert starts them at 0. The pair classes
 * turn ids and values into the column lists that these database calls take.
 */
#include "epg_service_row.h"

#include "epg_stored_rows.h"
#include "epg_tasks.h"
#include "stick/db/db_decimal.h"
#include "stick/db/db_operations.h"
#include "stick/db/db_result.h"
#include "stick/db/db_schema.h"

#include <algorithm>
#include <cstring>

using tavello::db::DecimalText;

namespace {

constexpr int kNoRow = -2;
constexpr int kBadArgument = -1;

// The key pairs of one service, in the order the statements name them.
class ServiceKeyPairs {
public:
    explicit ServiceKeyPairs(const EPG_ServiceId_t &service)
        : tsId_(service.m_wTsId), onId_(service.m_wOnId),
          serviceId_(service.m_wServiceId), pairs_{tsId_.pair("tansport_stream_id"),
                                                   onId_.pair("original_network_id"),
                                                   serviceId_.pair("service_id")} {}
    // The pairs point to text held by this object's own members, so pairs copied into another
    // object would still refer to the original.
    ServiceKeyPairs(const ServiceKeyPairs &) = delete;
    ServiceKeyPairs &operator=(const ServiceKeyPairs &) = delete;
    const DB_FieldPair *pairs() const { return pairs_; }
    static constexpr int kCount = 3;

private:
    // Members are initialised in declaration order, so the texts must stay declared before pairs_,
    // which is built from them.
    DecimalText tsId_, onId_, serviceId_;
    DB_FieldPair pairs_[kCount];
};

// A name with its byte count; an empty name is the empty text.
DB_FieldPair namePair(const char *column, const char *name, uint8_t length) {
    // A non-empty pair keeps the pointer to the caller's name, so the row it comes from must
    // outlive the pair. The byte count goes along with it, cut to EPG_NAME_MAX.
    const uint32_t bytes = length < EPG_NAME_MAX ? length : EPG_NAME_MAX;
    return bytes > 0 ? DB_FieldPair{column, name, bytes} : DB_FieldPair{column, "", 0};
}

// The values of one sdt_main_table row as (column, value) pairs, in the
// order both the insert and the rewrite of a service row name them.
// bouquet_name, stream_content, component_type and component_tag are never
// written.
class ServiceRowPairs {
public:
    ServiceRowPairs(const EPG_SdtRow_t &row, uint8_t version, uint8_t scheduleVersion,
                    uint8_t pfVersion)
        : version_(version), tsId_(row.m_wTsId), onId_(row.m_wOnId), serviceId_(row.m_wServiceId),
          scheduleFlag_(row.m_bScheduleFlag), pfFlag_(row.m_bPfFlag), lcn_(row.m_wLcn),
          scheduleVersion_(scheduleVersion), pfVersion_(pfVersion),
          runningStatus_(row.m_bRunningStatus), freeCaMode_(row.m_bFreeCaMode),
          pairs_{
              {"column_number", "0", 0},
              version_.pair("version_number"),
              tsId_.pair("tansport_stream_id"),
              onId_.pair("original_network_id"),
              serviceId_.pair("service_id"),
              scheduleFlag_.pair("EIT_schedule_flag"),
              pfFlag_.pair("EIT_present_following_flag"),
              namePair("service_provider_name", row.m_acProviderName, row.m_bProviderNameLen),
              namePair("service_name", row.m_acServiceName, row.m_bServiceNameLen),
              lcn_.pair("service_lcn"),
              scheduleVersion_.pair("service_schedule_version"),
              pfVersion_.pair("service_pf_version"),
              runningStatus_.pair("running_status"),
              freeCaMode_.pair("free_CA_mode"),
          } {}
    ServiceRowPairs(const ServiceRowPairs &) = delete;
    ServiceRowPairs &operator=(const ServiceRowPairs &) = delete;

    const DB_FieldPair *pairs() const { return pairs_; }
    int count() const { return kCount; }

private:
    // Must equal the number of initialisers above: with a larger count the surplus pairs would be
    // zeroed and still be passed to the database.
    static constexpr int kCount = 14;
    // Declared before pairs_ for the same reason as in ServiceKeyPairs: the pairs are made from
    // these texts.
    DecimalText version_, tsId_, onId_, serviceId_, scheduleFlag_, pfFlag_, lcn_, scheduleVersion_,
        pfVersion_, runningStatus_, freeCaMode_;
    DB_FieldPair pairs_[kCount];
};

void copyName(char *out, uint8_t *outLength, const uint8_t *name, uint8_t length) {
    // Three limits apply: the announced length, the size of the source field and the room in the
    // target. The terminator lands at index EPG_NAME_MAX at most, so the target needs one byte
    // more than that.
    const size_t copied = std::min<size_t>(std::min<size_t>(length, DVB_NAME_BYTES), EPG_NAME_MAX);
    std::memcpy(out, name, copied);
    out[copied] = '\0';
    *outLength = static_cast<uint8_t>(copied);
}

EPG_SdtRow_t rowOf(const dvb_service_t &service) {
    EPG_SdtRow_t row{};
    row.m_wServiceId = service.m_stService.m_dwServiceId;
    row.m_wTsId = service.m_stService.m_dwTsId;
    row.m_wOnId = service.m_stService.m_dwNetId;
    // Bit 1 is the schedule flag and bit 0 the present/following flag: a value of 2 gives schedule
    // 1 and present/following 0.
    row.m_bScheduleFlag = (service.m_bEitFlag >> 1) & 1;
    row.m_bPfFlag = service.m_bEitFlag & 1;
    // The running status takes bits 1 to 3 and the free CA mode bit 0, so a value of 9 gives
    // status 4 and mode 1.
    row.m_bRunningStatus = (service.m_bRunStatus >> 1) & 7;
    row.m_bFreeCaMode = service.m_bRunStatus & 1;
    copyName(row.m_acProviderName, &row.m_bProviderNameLen, service.m_pbProNetName,
             service.m_bPrvdNameLen);
    copyName(row.m_acServiceName, &row.m_bServiceNameLen, service.m_pbServiceName,
             service.m_bSerNameLen);
    row.m_wLcn = service.m_dwLcn;
    return row;
}

EPG_ServiceId_t idOf(const dvb_service_t &service) {
    return EPG_ServiceId_t{service.m_stService.m_dwServiceId, service.m_stService.m_dwTsId,
                           service.m_stService.m_dwNetId};
}

} // namespace

extern "C" int EPG_GetSdtServiceInfo(const EPG_ServiceId_t *service, EPG_ServiceInfo_t *info) {
    if (service == nullptr || info == nullptr) {
        return kBadArgument;
    }
    const ServiceKeyPairs key(*service);
    DB_SelectResult result = nullptr;
    int rows = 0;
    int columns = 0;
    const int status = DB_SelectRecords(DB_TABLE_SDT, key.pairs(), ServiceKeyPairs::kCount, &result,
                                        &rows, &columns);
    if (status != 0) {
        return status;
    }
    // The result is freed on this path as well, and info is not touched until a row is known to
    // exist. Should several rows match, the first one is used.
    if (rows == 0) {
        DB_FreeResult(result);
        return kNoRow;
    }
    *info = EPG_ServiceInfo_t{};
    const tavello::db::ResultRow row(result, 0, columns);
    tavello::epg::fillServiceInfo(row, info);
    // fillServiceInfo does not set the version, so it is read here; a row without that column
    // counts as version 0. This must happen before the result is freed, because the row reads from
    // it.
    const int version = row.find("version_number");
    info->m_bVersion =
        version >= 0 ? static_cast<uint8_t>(tavello::epg::rowNumber(row, version)) : 0;
    DB_FreeResult(result);
    return 0;
}

extern "C" int EPG_UpdateSdtRow(const dvb_service_t *service, uint8_t sdtVersion,
                                const EPG_ServiceInfo_t *stored) {
    if (service == nullptr || stored == nullptr) {
        return kBadArgument;
    }
    const EPG_SdtRow_t row = rowOf(*service);
    // The guide versions are taken from the stored record because the received service has none;
    // passing 0 would lose them on each rewrite. The id columns are written again with the values
    // they are selected by, so the row keeps its key.
    const ServiceRowPairs values(row, sdtVersion, stored->m_bScheduleVersion, stored->m_bPfVersion);
    const EPG_ServiceId_t id = idOf(*service);
    const ServiceKeyPairs key(id);
    return DB_UpdateRecords(DB_TABLE_SDT, key.pairs(), ServiceKeyPairs::kCount, values.pairs(),
                            values.count());
}

extern "C" int EPG_SaveSdtRow(const EPG_SdtHeader_t *header) {
    if (header == nullptr || header->m_pstRow == nullptr) {
        return kBadArgument;
    }
    const ServiceRowPairs values(*header->m_pstRow, header->m_bVersion, 0, 0);
    return DB_InsertRecord(DB_TABLE_SDT, values.pairs(), values.count()) == 0 ? 0 : -1;
}

extern "C" int EPG_UpdateSdtServiceInfo(const dvb_service_t *service, uint8_t sdtVersion) {
    if (!EPG_IsInitialised() || service == nullptr) {
        return kBadArgument;
    }
    const EPG_ServiceId_t id = idOf(*service);
    EPG_ServiceInfo_t stored{};
    const int status = EPG_GetSdtServiceInfo(&id, &stored);
    if (status == 0) {
        // The version alone decides: a service whose names or flags changed under the same version
        // is not rewritten.
        return stored.m_bVersion == sdtVersion ? 0 : EPG_UpdateSdtRow(service, sdtVersion, &stored);
    }
    // Only a confirmed missing row leads to an insert. After a failed lookup the row may well
    // exist, and inserting would then risk a second one for the same service.
    if (status != kNoRow) {
        return status;
    }
    EPG_SdtRow_t row = rowOf(*service);
    // The header only points to the local row, which is enough because the insert finishes before
    // this function returns.
    EPG_SdtHeader_t header{EPG_SDT_TABLE_ID, 0, sdtVersion, row.m_wTsId, row.m_wOnId, &row};
    return EPG_SaveSdtRow(&header);
}
