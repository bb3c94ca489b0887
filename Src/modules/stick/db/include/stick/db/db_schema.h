// The schema of the database file: thirteen tables, every column TEXT, no
// keys or indexes. Table and column names cannot be bound to a statement, so
// the builders accept only the names listed here.
#ifndef TAVELLO_STICK_DB_SCHEMA_H
#define TAVELLO_STICK_DB_SCHEMA_H

#include "stick/db/db_records.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DB_TABLE_NIT "nit_main_table"
#define DB_TABLE_SDT "sdt_main_table"
#define DB_TABLE_PF_EVENT "eit_pf_table"
#define DB_TABLE_PF_CONTENT "eit_pf_content_table"
#define DB_TABLE_PF_COMPONENT "eit_pf_component_table"
#define DB_TABLE_PF_SHORT_EVENT "eit_pf_short_event_table"
#define DB_TABLE_PF_EXTENDED_EVENT "eit_pf_extented_event_table"
#define DB_TABLE_SCH_EVENT "eit_Schedule_table"
#define DB_TABLE_SCH_CONTENT "eit_Schedule_content_table"
#define DB_TABLE_SCH_COMPONENT "eit_Schedule_component_table"
#define DB_TABLE_SCH_SHORT_EVENT "eit_Schedule_short_event_table"
#define DB_TABLE_SCH_EXTENDED_EVENT "eit_Schedule_extented_event_table"
#define DB_TABLE_GENRE "content_nibble_table"

#define DB_TABLE_COUNT 13

// The columns of a schema table in their order, or null for any other name.
const DB_ColumnDef *DB_GetTableColumns(const char *table, int *count);
// 1 when the name is a schema table / a column of that schema table.
int DB_IsSchemaTable(const char *table);
int DB_IsSchemaColumn(const char *table, const char *column);

#ifdef __cplusplus
}

namespace tavello::db {

// A non-empty list of pairs whose columns belong to the table and whose
// values are set.
bool pairsBelongTo(const char *table, const DB_FieldPair *pairs, int count);
// The first pair of a select that asks for every row ("*" as column or value).
bool selectsEveryRow(const DB_FieldPair *pairs, int count);

} // namespace tavello::db
#endif

#endif
