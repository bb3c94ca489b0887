/*
 * Both counts format a statement and run it through ReadGuideRows, which opens a connection, steps
 * through the result and closes the connection again within the call. One count adds up the rows
 * in its callback; the other lets SQLite group them and only copies the totals.
 */
#include "guide_schedule_row_counts.h"

#include "stick/db/db_connection.h"

#include <cstdio>

namespace {

// Days are cut at this fixed length from the given midnight, also when the local clock changes.
constexpr int64_t kDaySeconds = 86400;
// The wait for a busy file before a count gives up for this round.
constexpr int kCountBusyTimeoutMs = 50;

// Runs a query on the database file and hands each row to onRow; false
// when the file could not be read.
template <typename OnRow> bool ReadGuideRows(const char *statement, OnRow onRow) {
    sqlite3 *db = nullptr;
    if (DB_Open(DB_FILE_NAME, &db) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, so it is closed here as well.
        DB_Close(db);
        return false;
    }
    // On this connection only: the receiver's own connections keep their
    // longer wait.
    sqlite3_busy_timeout(db, kCountBusyTimeoutMs);
    sqlite3_stmt *select = nullptr;
    int result = sqlite3_prepare_v2(db, statement, -1, &select, nullptr);
    // The prepare's SQLITE_OK lets the first step run, and SQLITE_ROW each later one. A failed
    // prepare skips the loop and leaves select null, which sqlite3_finalize accepts.
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = sqlite3_step(select);
        if (result == SQLITE_ROW) {
            onRow(select);
        }
    }
    sqlite3_finalize(select);
    DB_Close(db);
    // A read that breaks off midway gives false although onRow has already seen rows, so what a
    // callback gathered counts only on true.
    return result == SQLITE_DONE;
}

} // namespace

int CountScheduleRows(uint16_t originalNetworkId, uint16_t transportStreamId, uint16_t serviceId,
                      int64_t start, int64_t end) {
    char statement[1024] = {};
    std::snprintf(statement, sizeof(statement),
                  "select start_time,duration from eit_Schedule_table where original_network_id "
                  "= '%d' and tansport_stream_id = '%d' and service_id = '%d' and start_time >= "
                  "%lld and start_time < %lld ",
                  int{originalNetworkId}, int{transportStreamId}, int{serviceId},
                  static_cast<long long>(start), static_cast<long long>(end));
    int rows = 0;
    return ReadGuideRows(statement, [&rows](sqlite3_stmt *) { ++rows; }) ? rows : -1;
}

bool CountScheduleRowsPerDay(int64_t midnight, int days, std::map<ServiceDay, int> *counts) {
    char statement[512] = {};
    // The division is in whole numbers: a start 90000 seconds after midnight gives 90000 / 86400 =
    // day 1. The lower bound matters here, since a start one hour before midnight would be rounded
    // toward zero into day 0.
    std::snprintf(statement, sizeof(statement),
                  "select original_network_id, tansport_stream_id, service_id, (start_time - "
                  "%lld) / %lld, count(*) from eit_Schedule_table where start_time >= %lld and "
                  "start_time < %lld group by 1, 2, 3, 4",
                  static_cast<long long>(midnight), static_cast<long long>(kDaySeconds),
                  static_cast<long long>(midnight),
                  static_cast<long long>(midnight + days * kDaySeconds));
    // Grouping gives one row per key, so assignment is enough. Entries already in the map stay
    // unless their key comes up again.
    return ReadGuideRows(statement, [counts](sqlite3_stmt *row) {
        const ServiceDay key{static_cast<uint16_t>(sqlite3_column_int(row, 0)),
                             static_cast<uint16_t>(sqlite3_column_int(row, 1)),
                             static_cast<uint16_t>(sqlite3_column_int(row, 2)),
                             sqlite3_column_int(row, 3)};
        (*counts)[key] = sqlite3_column_int(row, 4);
    });
}
