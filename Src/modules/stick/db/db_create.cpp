#include "stick/db/db_create.h"

#include "db_builders.h"
#include "db_genres.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_schema.h"
#include "stick/db/db_statement.h"

#include <string>

using tavello::db::Connection;

namespace {

int createSchemaTable(sqlite3 *db, const char *table) {
    int count = 0;
    const DB_ColumnDef *columns = DB_GetTableColumns(table, &count);
    return DB_CreateTableFromColumns(db, table, columns, count);
}

// The service tables: a failed creation is left to the next start.
bool createServiceTable(const char *table) {
    Connection connection;
    if (!connection.isOpen()) {
        return false;
    }
    createSchemaTable(connection.get(), table);
    return true;
}

bool createEventTables(const char *const (&tables)[5]) {
    Connection connection;
    if (!connection.isOpen()) {
        return false;
    }
    bool created = true;
    for (const char *table : tables) {
        created = createSchemaTable(connection.get(), table) == SQLITE_OK && created;
    }
    return created;
}

int insertGenreRow(sqlite3 *db, int index) {
    const DB_GenreRow &row = DB_GetGenreRows()[index];
    const std::string level1 = std::to_string(row.m_nLevel1);
    const std::string level2 = std::to_string(row.m_nLevel2);
    const std::string columnNumber = std::to_string(index);
    const DB_FieldPair pairs[] = {
        {"content_nibble_level_1", level1.c_str(), 0},
        {"content_nibble_level_2", level2.c_str(), 0},
        {"user_nibble_1", "0", 0},
        {"user_nibble_2", "0", 0},
        {"ISO_639_language_code", row.m_pcLanguage, 0},
        {"content_nibble_description", row.m_pcDescription, 0},
        {"column_number", columnNumber.c_str(), 0},
    };
    return DB_ExecInsertPairs(db, DB_TABLE_GENRE, pairs, 7);
}

int insertGenreRows(sqlite3 *db) {
    tavello::db::execute(db, "begin;");
    for (int index = 0; index < DB_GENRE_ROW_COUNT; ++index) {
        const int result = insertGenreRow(db, index);
        if (result != SQLITE_OK) {
            tavello::db::execute(db, "rollback;");
            return result;
        }
    }
    return tavello::db::execute(db, "commit;");
}

} // namespace

extern "C" int DB_CreateAllTables(void) {
    static const char *const presentFollowing[5] = {DB_TABLE_PF_EVENT, DB_TABLE_PF_CONTENT,
                                                    DB_TABLE_PF_COMPONENT, DB_TABLE_PF_SHORT_EVENT,
                                                    DB_TABLE_PF_EXTENDED_EVENT};
    static const char *const schedule[5] = {DB_TABLE_SCH_EVENT, DB_TABLE_SCH_CONTENT,
                                            DB_TABLE_SCH_COMPONENT, DB_TABLE_SCH_SHORT_EVENT,
                                            DB_TABLE_SCH_EXTENDED_EVENT};
    if (!createServiceTable(DB_TABLE_NIT) || !createServiceTable(DB_TABLE_SDT)) {
        return -1;
    }
    const bool presentFollowingCreated = createEventTables(presentFollowing);
    const bool scheduleCreated = createEventTables(schedule);
    if (!presentFollowingCreated || !scheduleCreated) {
        return -1;
    }
    return DB_InitContentNibbleTable() == SQLITE_OK ? 0 : -1;
}

extern "C" int DB_InitContentNibbleTable(void) {
    Connection connection;
    if (!connection.isOpen()) {
        return connection.openResult();
    }
    sqlite3 *db = connection.get();
    int result = createSchemaTable(db, DB_TABLE_GENRE);
    int rows = 0;
    if (result == SQLITE_OK) {
        result = DB_CountRows(db, DB_TABLE_GENRE, &rows);
    }
    if (result == SQLITE_OK && rows == 0) {
        result = insertGenreRows(db);
    }
    return result;
}
