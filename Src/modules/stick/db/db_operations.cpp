/*
 * Runs inserts, deletes, updates and selects on the database with one connection per call. An
 * entry point checks its names against the schema, then hands withConnection a lambda that runs
 * the matching SQL builder. Refused arguments return before a connection is opened.
 */
#include "stick/db/db_operations.h"

#include "db_builders.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_schema.h"

using tavello::db::Connection;
using tavello::db::pairsBelongTo;

namespace {

// Negative, so that it cannot be mistaken for an SQLite result code, none of which is below zero.
constexpr int kBadArgument = -1;

// The connection lives until build has returned, so the handle must not be kept beyond that. When
// the open fails, its code is returned and build is not run.
template <typename Builder> int withConnection(Builder build) {
    Connection connection;
    if (!connection.isOpen()) {
        return connection.openResult();
    }
    return build(connection.get());
}

// The "*" form for the whole table passes without a column check, so the table name is checked
// separately for it.
bool selectArgumentsValid(const char *table, const DB_FieldPair *pairs, int count,
                          DB_SelectResult *result, int *rows, int *columns) {
    if (result == nullptr || rows == nullptr || columns == nullptr) {
        return false;
    }
    return pairsBelongTo(table, pairs, count) ||
           (DB_IsSchemaTable(table) && tavello::db::selectsEveryRow(pairs, count));
}

} // namespace

extern "C" int DB_InsertRecord(const char *table, const DB_FieldPair *pairs, int count) {
    if (!pairsBelongTo(table, pairs, count)) {
        return kBadArgument;
    }
    return withConnection([&](sqlite3 *db) { return DB_ExecInsertPairs(db, table, pairs, count); });
}

extern "C" int DB_DeleteRecords(const char *table, const char *condition) {
    if (!DB_IsSchemaTable(table)) {
        return kBadArgument;
    }
    return withConnection([&](sqlite3 *db) { return DB_ExecDelete(db, table, condition); });
}

extern "C" int DB_UpdateRecords(const char *table, const DB_FieldPair *conditions,
                                int conditionCount, const DB_FieldPair *assignments,
                                int assignmentCount) {
    // An empty condition list is refused too, so this call cannot update a whole table by
    // omission.
    if (!pairsBelongTo(table, conditions, conditionCount) ||
        !pairsBelongTo(table, assignments, assignmentCount)) {
        return kBadArgument;
    }
    return withConnection([&](sqlite3 *db) {
        return DB_ExecUpdatePairs(db, table, conditions, conditionCount, assignments,
                                  assignmentCount);
    });
}

extern "C" int DB_SelectRecords(const char *table, const DB_FieldPair *pairs, int count,
                                DB_SelectResult *result, int *rows, int *columns) {
    if (!selectArgumentsValid(table, pairs, count, result, rows, columns)) {
        return kBadArgument;
    }
    return withConnection([&](sqlite3 *db) {
        return DB_ExecSelectPairs(db, table, pairs, count, result, rows, columns);
    });
}

// A "*" column is refused here, unlike in DB_SelectRecords.
extern "C" int DB_SelectRecordsLike(const char *table, const DB_FieldPair *pairs, int count,
                                    DB_SelectResult *result, int *rows, int *columns) {
    if (result == nullptr || rows == nullptr || columns == nullptr ||
        !pairsBelongTo(table, pairs, count)) {
        return kBadArgument;
    }
    return withConnection([&](sqlite3 *db) {
        return DB_ExecSelectLike(db, table, pairs, count, result, rows, columns);
    });
}
