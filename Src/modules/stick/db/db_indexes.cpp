/*
 * Builds the look-up indexes of the event tables a caller lists, running one SQL statement after
 * another on an open connection and stopping at the first that fails.
 */
#include "stick/db/db_indexes.h"

#include "stick/db/db_schema.h"
#include "stick/db/db_statement.h"

#include <cstring>
#include <string>

// A count of zero or less gives SQLITE_OK with nothing created. The entries must not be null, as
// each is turned into a std::string.
extern "C" int DB_CreateEventIndexes(sqlite3 *db, const char *const *tables, int count) {
    if (db == nullptr || tables == nullptr) {
        return SQLITE_MISUSE;
    }
    int result = SQLITE_OK;
    for (int i = 0; i < count && result == SQLITE_OK; ++i) {
        const std::string table = tables[i];
        result =
            tavello::db::execute(db, "CREATE INDEX IF NOT EXISTS " + table + "_service_start ON " +
                                         table + "(" DB_SERVICE_KEY_COLUMNS ", start_time);");
        if (result == SQLITE_OK && std::strcmp(tables[i], DB_TABLE_SCH_EVENT) == 0) {
            // Holds the text columns too, so that the overlap look-up reads
            // the index alone.
            result = tavello::db::execute(
                db, "CREATE INDEX IF NOT EXISTS " + table + "_service_time ON " + table +
                        "(" DB_SERVICE_KEY_COLUMNS ", " DB_EVENT_START_NUMBER
                        ", start_time, duration);");
        }
    }
    return result;
}
