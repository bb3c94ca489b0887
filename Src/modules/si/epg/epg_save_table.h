// The guide's one entry for writing a parsed table: a NIT row, an SDT row,
// or the events of an EIT section.
#ifndef TAVELLO_SI_EPG_SAVE_TABLE_H
#define TAVELLO_SI_EPG_SAVE_TABLE_H

#include "si/epg_sdt_records.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Table types and the header record each one takes.
#define EPG_SAVE_NIT 1             // EPG_NitHeader_t
#define EPG_SAVE_SDT 2             // EPG_SdtHeader_t
#define EPG_SAVE_PF_EVENTS 3       // EPG_EitHeader_t
#define EPG_SAVE_SCHEDULE_EVENTS 4 // EPG_EitHeader_t

// The writer's result; -1 for an unknown type or a header size that is not
// the size of the type's header record.
int EPG_SaveTableToDB(uint32_t tableType, const void *header, uint32_t headerSize);
// Inserts the NIT row: 0 or -1.
int EPG_SaveNitRow(const EPG_NitHeader_t *header);

#ifdef __cplusplus
}
#endif

#endif
