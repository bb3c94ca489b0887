// The indexes of the guide's schedule tables: the key the look-ups,
// deletes and guide queries name (original network, transport stream,
// service and start time) on each of the five tables, and the schedule
// events by their numeric start for the overlap look-up. They are made
// with the tables and, when missing, on every start, so that files made
// before them get them too; a reader that does not use them is not
// affected. Every connection parses them with the schema, so there are no
// more than the queries need.
#ifndef TAVELLO_STICK_DB_INDEXES_H
#define TAVELLO_STICK_DB_INDEXES_H

#include <sqlite3.h>

#ifdef __cplusplus
extern "C" {
#endif

// Creates the indexes of the given event tables that do not exist yet:
// SQLITE_OK or the code of the first failure (a missing table fails its
// index).
int DB_CreateEventIndexes(sqlite3 *db, const char *const *tables, int count);

// The key of a service's rows in the event tables, as the indexes, the
// look-ups and the deletes name it; the condition binds its three values
// in this order.
#define DB_SERVICE_KEY_COLUMNS "original_network_id, tansport_stream_id, service_id"
#define DB_SERVICE_KEY_CONDITION                                                                   \
    "original_network_id = ? and tansport_stream_id = ? and service_id = ?"

// The numeric start of a schedule event as the overlap look-up writes it,
// so that the query matches the index expression.
#define DB_EVENT_START_NUMBER "CAST(start_time AS INTEGER)"
#define DB_EVENT_DURATION_NUMBER "CAST(duration AS INTEGER)"

#ifdef __cplusplus
}
#endif

#endif
