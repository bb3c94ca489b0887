/*
 * Builds the column and value pairs for one row of sdt_main_table from a service record and its
 * versions. The constructor does all the work: numbers become decimal text held in the object's
 * own members, names go through namePair, and the results land in pairs_ in a fixed order. pairs()
 * returns the object's own array, so the object has to outlive its use.
 */
#include "epg_service_row_pairs.h"

namespace tavello::epg {

namespace {

// A name with its byte count; an empty name is the empty text.
DB_FieldPair namePair(const char *column, const char *name, uint8_t length) {
    // A length above EPG_NAME_MAX is cut to it, so the pair does not claim more bytes than that;
    // with no bytes, the literal empty text replaces the pointer.
    const uint32_t bytes = length < EPG_NAME_MAX ? length : EPG_NAME_MAX;
    return bytes > 0 ? DB_FieldPair{column, name, bytes} : DB_FieldPair{column, "", 0};
}

} // namespace

// The decimal members are declared before pairs_ in the class and are therefore constructed before
// pair() is called on them; that declaration order has to stay.
ServiceRowPairs::ServiceRowPairs(const EPG_SdtRow_t &row, uint8_t version, uint8_t scheduleVersion,
                                 uint8_t pfVersion)
    : version_(version), tsId_(row.m_wTsId), onId_(row.m_wOnId), serviceId_(row.m_wServiceId),
      scheduleFlag_(row.m_bScheduleFlag), pfFlag_(row.m_bPfFlag), lcn_(row.m_wLcn),
      scheduleVersion_(scheduleVersion), pfVersion_(pfVersion),
      runningStatus_(row.m_bRunningStatus),
      freeCaMode_(row.m_bFreeCaMode), pairs_{
                                          {"column_number", "0", 0},
                                          version_.pair("version_number"),
                                          tsId_.pair("tansport_stream_id"),
                                          onId_.pair("original_network_id"),
                                          serviceId_.pair("service_id"),
                                          scheduleFlag_.pair("EIT_schedule_flag"),
                                          pfFlag_.pair("EIT_present_following_flag"),
                                          namePair("service_provider_name", row.m_acProviderName,
                                                   row.m_bProviderNameLen),
                                          namePair("service_name", row.m_acServiceName,
                                                   row.m_bServiceNameLen),
                                          lcn_.pair("service_lcn"),
                                          scheduleVersion_.pair("service_schedule_version"),
                                          pfVersion_.pair("service_pf_version"),
                                          runningStatus_.pair("running_status"),
                                          freeCaMode_.pair("free_CA_mode"),
                                      } {}

} // namespace tavello::epg
