// Statement builders on an open connection. Values of pairs are bound, never
// pasted into the statement; table and column names must belong to the
// schema. The text-taking forms carry statement text written in the code
// only. Results: 0, SQLite's code on a SQLite failure, -1 on a bad argument
// (then no SQL runs).
#ifndef TAVELLO_STICK_DB_BUILDERS_H
#define TAVELLO_STICK_DB_BUILDERS_H

#include "stick/db/db_records.h"

#include <sqlite3.h>

#ifdef __cplusplus
extern "C" {
#endif

// An existing table counts as created.
int DB_CreateTable(sqlite3 *db, const char *table, const char *columns);
int DB_CreateTableFromColumns(sqlite3 *db, const char *table, const DB_ColumnDef *columns,
                              int count);

int DB_ExecInsert(sqlite3 *db, const char *table, const char *columns, const char *values);
int DB_ExecInsertPairs(sqlite3 *db, const char *table, const DB_FieldPair *pairs, int count);
// A null condition deletes every row.
int DB_ExecDelete(sqlite3 *db, const char *table, const char *condition);
int DB_ExecUpdate(sqlite3 *db, const char *table, const char *condition, const char *assignments);
// Conditions are AND-ed equalities.
int DB_ExecUpdatePairs(sqlite3 *db, const char *table, const DB_FieldPair *conditions,
                       int conditionCount, const DB_FieldPair *assignments, int assignmentCount);

// Selects of all columns; the out values are set only on success.
int DB_ExecSelect(sqlite3 *db, const char *table, const char *condition, DB_SelectResult *result,
                  int *rows, int *columns);
// Rows whose columns equal the values; a first pair with the column or the
// value "*" selects every row.
int DB_ExecSelectPairs(sqlite3 *db, const char *table, const DB_FieldPair *pairs, int count,
                       DB_SelectResult *result, int *rows, int *columns);
// Rows whose columns contain the values (an empty value matches every
// non-NULL column).
int DB_ExecSelectLike(sqlite3 *db, const char *table, const DB_FieldPair *pairs, int count,
                      DB_SelectResult *result, int *rows, int *columns);

// Counts the table's rows into *count: 0, or SQLite's code when the query
// fails (a count alone could not be told from a code).
int DB_CountRows(sqlite3 *db, const char *table, int *count);

#ifdef __cplusplus
}
#endif

#endif
