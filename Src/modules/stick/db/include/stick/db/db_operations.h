// File-level operations: each opens the database file, runs one builder and
// closes the file again. Results: 0, SQLite's code on a SQLite failure
// (the open's included), -1 on a bad argument (then the file is not opened).
#ifndef TAVELLO_STICK_DB_OPERATIONS_H
#define TAVELLO_STICK_DB_OPERATIONS_H

#include "stick/db/db_records.h"

#ifdef __cplusplus
extern "C" {
#endif

int DB_InsertRecord(const char *table, const DB_FieldPair *pairs, int count);
// A null condition (statement text written in the code) deletes every row.
int DB_DeleteRecords(const char *table, const char *condition);
int DB_UpdateRecords(const char *table, const DB_FieldPair *conditions, int conditionCount,
                     const DB_FieldPair *assignments, int assignmentCount);
int DB_SelectRecords(const char *table, const DB_FieldPair *pairs, int count,
                     DB_SelectResult *result, int *rows, int *columns);
int DB_SelectRecordsLike(const char *table, const DB_FieldPair *pairs, int count,
                         DB_SelectResult *result, int *rows, int *columns);

#ifdef __cplusplus
}
#endif

#endif
