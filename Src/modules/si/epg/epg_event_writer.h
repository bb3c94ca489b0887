// Five prepared insert statements on one open connection, one per table of
// a kind of guide events, that write an event node with all its items.
#ifndef TAVELLO_SI_EPG_EVENT_WRITER_H
#define TAVELLO_SI_EPG_EVENT_WRITER_H

#include "epg_tables.h"
#include "si/epg_event_records.h"
#include "stick/db/db_statement.h"

#include <initializer_list>

namespace tavello::epg {

class EventKey;

class EventWriter {
public:
    // 0, or -1 when a statement cannot be prepared.
    int prepare(sqlite3 *db, const EventTables &tables);
    // The event's row and a row per item: 0 or SQLite's code.
    int write(const EPG_EventNode_t &event);
    // Every event of the section's chain, up to the first failure.
    int writeSection(const EPG_EitHeader_t &section);

private:
    int insertEvent(const EPG_EventNode_t &event, const EventKey &key);
    // One item row: the key, then the item's own columns.
    int insertItem(db::Statement &statement, const EventKey &key,
                   std::initializer_list<db::BoundValue> values);
    static int finish(db::Statement &statement);

    db::Statement event_, shortEvent_, extendedEvent_, content_, component_;
};

} // namespace tavello::epg

#endif
