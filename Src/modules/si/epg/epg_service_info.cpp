/*
 * Copies the columns of a service row into an info record, matching them by name so that their
 * order in the select does not matter. Fields without a matching column keep their value, so
 * callers pass a zeroed record.
 */
#include "epg_service_info.h"

#include "epg_row_values.h"

#include <cstring>

namespace tavello::epg {

namespace {

struct ByteColumn {
    const char *name;
    // A pointer to member lets one loop fill all the byte fields; a further byte column needs just
    // a new entry in the table below.
    uint8_t EPG_ServiceInfo_t::*field;
};

const ByteColumn byteColumns[] = {
    {"EIT_schedule_flag", &EPG_ServiceInfo_t::m_bScheduleFlag},
    {"EIT_present_following_flag", &EPG_ServiceInfo_t::m_bPfFlag},
    {"running_status", &EPG_ServiceInfo_t::m_bRunningStatus},
    {"free_CA_mode", &EPG_ServiceInfo_t::m_bFreeCaMode},
    {"service_schedule_version", &EPG_ServiceInfo_t::m_bScheduleVersion},
    {"service_pf_version", &EPG_ServiceInfo_t::m_bPfVersion},
};

} // namespace

void fillServiceInfo(const db::ResultRow &row, EPG_ServiceInfo_t *info) {
    for (int k = 0; k < row.columns(); ++k) {
        const char *name = row.name(k);
        for (const ByteColumn &column : byteColumns) {
            if (std::strcmp(name, column.name) == 0) {
                // Only the low eight bits are kept, so a stored 256 would read as 0.
                info->*column.field = static_cast<uint8_t>(rowNumber(row, k));
            }
        }
        if (std::strcmp(name, "service_name") == 0) {
            info->m_bServiceNameLen =
                static_cast<uint8_t>(rowText(row, k, info->m_acServiceName, EPG_NAME_MAX));
        } else if (std::strcmp(name, "service_provider_name") == 0) {
            info->m_bProviderNameLen =
                static_cast<uint8_t>(rowText(row, k, info->m_acProviderName, EPG_NAME_MAX));
        }
    }
}

} // namespace tavello::epg
