// Records of the SQL statement builder: (column, value) pairs, column
// definitions and the string table of a select.
#ifndef TAVELLO_STICK_DB_RECORDS_H
#define TAVELLO_STICK_DB_RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A column name and a value text, both borrowed for the duration of a call.
// Values are bound to the statement, never pasted into its text. Broadcast
// names may hold zero bytes, so a value may carry its byte count; a count of
// 0 takes the value up to its terminating zero.
typedef struct DB_FieldPair {
    const char *m_pcColumn;
    const char *m_pcValue;
    uint32_t m_dwValueLen;
} DB_FieldPair;

typedef struct DB_ColumnDef {
    const char *m_pcName;
    const char *m_pcType;
} DB_ColumnDef;

// The string table of a select: the column names first, then the values row
// by row; value k of row r lies at (r + 1) * columns + k. A NULL value is a
// null pointer. Freed with DB_FreeResult.
typedef char **DB_SelectResult;

#ifdef __cplusplus
}
#endif

#endif
