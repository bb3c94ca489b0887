// Turning the stored rows of the event tables into the rows and items of an
// event query's result. Columns are matched by their exact names; columns
// that a table lacks leave their fields zero.
#ifndef TAVELLO_SI_EPG_EVENT_ITEMS_H
#define TAVELLO_SI_EPG_EVENT_ITEMS_H

#include "si/epg_query_records.h"
#include "stick/db/db_result.h"

#include <cstddef>
#include <cstdint>

namespace tavello::epg {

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

} // namespace tavello::epg

#endif
