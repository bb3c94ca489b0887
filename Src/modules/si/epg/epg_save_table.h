// Writing parsed tables into the guide database: the one entry for a NIT
// row, an SDT row or the events of an EIT section, and the writer of
// events. The events of one section go into the five present/following or
// the five schedule tables all in one transaction, through five prepared
// insert statements on one connection: either every row of the section is
// stored or none.
#ifndef TAVELLO_SI_EPG_SAVE_TABLE_H
#define TAVELLO_SI_EPG_SAVE_TABLE_H

#include "si/epg_event_records.h"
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
// The section's chain of events: 0, or -1 (no events, the file cannot be
// opened, a statement fails).
int EPG_SaveEitPfEvents(const EPG_EitHeader_t *header);
int EPG_SaveEitScheduleEvents(const EPG_EitHeader_t *header);

#ifdef __cplusplus
}

#include "epg_tables.h"
#include "stick/db/db_statement.h"

#include <initializer_list>

namespace tavello::epg {

class EventKey;

// Five prepared insert statements on one open connection, one per table of
// a kind of guide events, that write an event node with all its items.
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

#endif
