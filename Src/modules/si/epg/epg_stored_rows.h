// Reading stored rows of the guide tables back into the records of the
// query results: numbers from their decimal text, names and texts by their
// byte count (zero bytes included) cut to a limit, the items of the event
// tables and the service information of sdt_main_table. Columns are matched
// by their exact names; columns that a table lacks leave their fields zero.
#ifndef TAVELLO_SI_EPG_STORED_ROWS_H
#define TAVELLO_SI_EPG_STORED_ROWS_H

#include "si/epg_query_records.h"
#include "si/epg_sdt_records.h"
#include "stick/db/db_result.h"

#include <cstddef>
#include <cstdint>

namespace tavello::epg {

// 0 for NULL or text that is no number.
int64_t rowNumber(const db::ResultRow &row, int column);
// Copies at most limit bytes into out (which holds limit + 1) and ends them
// with a zero byte; returns the bytes copied.
size_t rowText(const db::ResultRow &row, int column, char *out, size_t limit);

struct EventItemKind {
    uint32_t itemKind;
    size_t itemSize;
    // Takes the column's value when the column belongs to the item.
    void (*fillColumn)(const db::ResultRow &row, int column, void *item);
};

// The item of a result kind (EPG_ITEM_...), or null for an unknown kind.
const EventItemKind *eventItemKindOf(uint32_t itemKind);

// Fills the row's ids, times and event id, and its item column by column.
void fillEventRow(const db::ResultRow &row, const EventItemKind &kind, EPG_SingleEvent_t *out,
                  void *item);

// The flags, states, the two guide versions and the two names of a row of
// sdt_main_table; the row's version_number is left to the caller.
void fillServiceInfo(const db::ResultRow &row, EPG_ServiceInfo_t *info);

} // namespace tavello::epg

#endif
