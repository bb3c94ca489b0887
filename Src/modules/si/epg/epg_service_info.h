// Fills an EPG_ServiceInfo_t from a row of sdt_main_table: the flags, states,
// the two guide versions and the two names. The row's version_number is left
// to the caller.
#ifndef TAVELLO_SI_EPG_SERVICE_INFO_H
#define TAVELLO_SI_EPG_SERVICE_INFO_H

#include "si/epg_sdt_records.h"
#include "stick/db/db_result.h"

namespace tavello::epg {

void fillServiceInfo(const db::ResultRow &row, EPG_ServiceInfo_t *info);

} // namespace tavello::epg

#endif
