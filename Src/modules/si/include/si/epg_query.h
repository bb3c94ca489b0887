// The guide queries of the user interface: event rows with their texts,
// genres and components, and the service rows. The caller owns a result
// until it hands it to the matching free function.
#ifndef TAVELLO_SI_EPG_QUERY_H
#define TAVELLO_SI_EPG_QUERY_H

#include "si/epg_query_records.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0 with one block, or 0 with none (a test bit, or no known bit); -1 not
// initialised, a null argument, condition kind 2, no memory for the block
// array, or test bit 0x01 without a matching row; -2 no matching row; -3 no
// memory while filling; SQLite's code (or -1 for a name outside the schema)
// when the select fails. A condition kind other than 1 and 2 returns 0 and
// leaves the output untouched.
int EPG_QueryEvents(const EPG_EventQuery *query, EPG_OutputEvent *output);
// 0 with one block; -1 not initialised, a null argument, condition kind 2,
// mask 0x04 or no known bit; -2 no matching row; -3 no memory; SQLite's
// code when the select fails. A condition kind other than 1 and 2 returns 0
// and leaves the output untouched.
int EPG_QueryServices(const EPG_ServiceQuery *query, EPG_OutputService *output);

// Free every item, row array and block of a result and zero the output: 0,
// or -1 when not initialised or given null.
int EPG_FreeOutputEvent(EPG_OutputEvent *output);
int EPG_FreeOutputService(EPG_OutputService *output);

#ifdef __cplusplus
}
#endif

#endif
