// The service rows of sdt_main_table: one row per service (original network
// id, transport stream id, service id), written when a service's SDT version
// changes and read back for the guide and the channel details.
#ifndef TAVELLO_SI_EPG_SERVICE_ROW_H
#define TAVELLO_SI_EPG_SERVICE_ROW_H

#include "si/dvb_service.h"
#include "si/epg_sdt_records.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 0 with the row's values, -2 when the service has no row, SQLite's code
// when the read fails, -1 for a bad argument.
int EPG_GetSdtServiceInfo(const EPG_ServiceId_t *service, EPG_ServiceInfo_t *info);
// Inserts the service's row, or rewrites it when its stored version differs
// from sdtVersion; an equal version leaves it untouched. -1 when the guide is
// not initialised or for a bad argument; the read's code when the stored row
// cannot be read (nothing is written then); the write's result otherwise.
int EPG_UpdateSdtServiceInfo(const dvb_service_t *service, uint8_t sdtVersion);
// Rewrites the stored row with the record's values, keeping the stored guide
// versions: 0 or SQLite's code.
int EPG_UpdateSdtRow(const dvb_service_t *service, uint8_t sdtVersion,
                     const EPG_ServiceInfo_t *stored);
// Inserts the header's row (guide versions "0"): 0 or -1.
int EPG_SaveSdtRow(const EPG_SdtHeader_t *header);

#ifdef __cplusplus
}
#endif

#endif
