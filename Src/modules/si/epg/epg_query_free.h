// Freeing the rows of query results, shared by the free functions and by a
// query that runs out of memory half-way.
#ifndef TAVELLO_SI_EPG_QUERY_FREE_H
#define TAVELLO_SI_EPG_QUERY_FREE_H

#include "si/epg_query_records.h"

namespace tavello::epg {

// Frees each row's item and then the row array (null is ignored).
void freeEventRows(EPG_SingleEvent_t *rows, uint32_t count);
void freeServiceRows(EPG_SingleService_t *rows, uint32_t count);

} // namespace tavello::epg

#endif
