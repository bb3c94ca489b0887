/*
 * Turns table names, column/value pairs and condition texts into SQL and runs it through execute
 * or selectTable of tavello::db. Arguments are checked before a statement runs, because table and
 * column names cannot be bound as parameters and go into the text as they are. The pair forms
 * share pairList, which writes the columns and collects their values in one pass, so that the
 * order of the values follows the order of the text. Both pair selects meet in selectWhere, and
 * table creation from a column array ends in the text form. Nothing is remembered between calls,
 * and the connection is used but never closed here.
 */
#include "db_builders.h"

#include "stick/db/db_result.h"
#include "stick/db/db_schema.h"
#include "stick/db/db_statement.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using tavello::db::BoundValue;
using tavello::db::pairsBelongTo;

namespace {

constexpr int kBadArgument = -1;

bool selectOutputsValid(DB_SelectResult *result, int *rows, int *columns) {
    return result != nullptr && rows != nullptr && columns != nullptr;
}

// "c1 = ? AND c2 = ?" and the like: each pair's column, the operator text and
// the separator between pairs; values are appended to the bound list.
std::string pairList(const DB_FieldPair *pairs, int count, const char *operatorText,
                     const char *separator, std::vector<BoundValue> &values) {
    // For columns a and b with " = ?" and " AND " the text is "a = ? AND b = ?". The values are
    // added behind those already in the list, so one list can serve several parts of a statement
    // if the parts are built in the order they appear in it.
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += separator;
        }
        text += pairs[i].m_pcColumn;
        text += operatorText;
        values.push_back(BoundValue::ofPair(pairs[i]));
    }
    return text;
}

std::string selectAllFrom(const char *table) {
    return std::string("SELECT * FROM ") + table;
}

// The contains-match takes the value as text: its LIKE wildcards (% and _)
// and the escape character itself are each preceded by the escape
// character, so that every character of the value matches only itself.
constexpr char kLikeEscape = '\\';

// The value 50%_a becomes 50\%\_a. Going byte by byte is fine for UTF-8 too, since none of the
// three characters can occur inside a multi-byte sequence.
std::string likeLiteral(const BoundValue &value) {
    std::string literal;
    literal.reserve(value.length);
    for (size_t i = 0; i < value.length; ++i) {
        const char c = value.text[i];
        if (c == '%' || c == '_' || c == kLikeEscape) {
            literal += kLikeEscape;
        }
        literal += c;
    }
    return literal;
}

// With likeValues, each value is bound as its LIKE literal.
int selectWhere(sqlite3 *db, const char *table, const DB_FieldPair *pairs, int count,
                const char *operatorText, DB_SelectResult *result, int *rows, int *columns,
                bool likeValues = false) {
    // The pairs must pass this check before pairList reads them, as their column names are pasted
    // into the statement.
    if (db == nullptr || !pairsBelongTo(table, pairs, count) ||
        !selectOutputsValid(result, rows, columns)) {
        return kBadArgument;
    }
    std::vector<BoundValue> values;
    const std::string sql =
        selectAllFrom(table) + " WHERE " + pairList(pairs, count, operatorText, " AND ", values);
    // The bound values point into the literals, which stay put once made.
    std::vector<std::string> literals;
    if (likeValues) {
        // The reserve is required, not just faster: a short string keeps its characters inside the
        // string object, so a growing vector would move them and leave the earlier bound values
        // pointing at freed memory.
        literals.reserve(values.size());
        for (BoundValue &value : values) {
            literals.push_back(likeLiteral(value));
            // Only the bound value is replaced; its place in the list stays the same, so it still
            // belongs to the same question mark.
            value = BoundValue::ofText(literals.back().data(), literals.back().size());
        }
    }
    return tavello::db::selectTable(db, sql, values, result, rows, columns);
}

} // namespace

// The table name is checked against the schema, but the column text is taken as it is. An existing
// table keeps the columns it has, even when they differ from the ones given here.
extern "C" int DB_CreateTable(sqlite3 *db, const char *table, const char *columns) {
    if (db == nullptr || !DB_IsSchemaTable(table) || columns == nullptr) {
        return kBadArgument;
    }
    const int result =
        tavello::db::execute(db, std::string("CREATE TABLE ") + table + "(" + columns + ")");
    // SQLite reports an existing table with its general error code, so only the message tells this
    // case from a real failure. It must be read before another call on the connection replaces it.
    if (result != SQLITE_OK && std::strstr(sqlite3_errmsg(db), "already exists") != nullptr) {
        return SQLITE_OK;
    }
    return result;
}

// Joins name and type of the columns, so that a INTEGER and b TEXT become "a INTEGER,b TEXT". The
// connection and the table name are left for DB_CreateTable to check.
extern "C" int DB_CreateTableFromColumns(sqlite3 *db, const char *table,
                                         const DB_ColumnDef *columns, int count) {
    if (columns == nullptr || count <= 0) {
        return kBadArgument;
    }
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (columns[i].m_pcName == nullptr || columns[i].m_pcType == nullptr) {
            return kBadArgument;
        }
        if (i > 0) {
            text += ",";
        }
        text += std::string(columns[i].m_pcName) + " " + columns[i].m_pcType;
    }
    return DB_CreateTable(db, table, text.c_str());
}

extern "C" int DB_ExecInsert(sqlite3 *db, const char *table, const char *columns,
                             const char *values) {
    if (db == nullptr || !DB_IsSchemaTable(table) || values == nullptr) {
        return kBadArgument;
    }
    std::string sql = std::string("INSERT INTO ") + table;
    // Without a column list SQLite expects a value for every column, in the order of the table's
    // definition.
    if (columns != nullptr) {
        sql += std::string("(") + columns + ")";
    }
    sql += std::string(" VALUES (") + values + ")";
    return tavello::db::execute(db, sql);
}

extern "C" int DB_ExecInsertPairs(sqlite3 *db, const char *table, const DB_FieldPair *pairs,
                                  int count) {
    if (db == nullptr || !pairsBelongTo(table, pairs, count)) {
        return kBadArgument;
    }
    std::vector<BoundValue> values;
    // With an empty operator and a comma as separator, pairList yields the bare column list, "a,b"
    // for two pairs, while still collecting the values.
    const std::string columns = pairList(pairs, count, "", ",", values);
    // The first mark stands without a comma and the loop starts at 1, so 3 pairs give "?,?,?", one
    // mark for each collected value.
    std::string placeholders = "?";
    for (int i = 1; i < count; ++i) {
        placeholders += ",?";
    }
    return tavello::db::execute(
        db, std::string("INSERT INTO ") + table + "(" + columns + ") VALUES (" + placeholders + ")",
        values);
}

extern "C" int DB_ExecDelete(sqlite3 *db, const char *table, const char *condition) {
    if (db == nullptr || !DB_IsSchemaTable(table)) {
        return kBadArgument;
    }
    std::string sql = std::string("DELETE FROM ") + table;
    if (condition != nullptr) {
        sql += std::string(" WHERE ") + condition;
    }
    return tavello::db::execute(db, sql);
}

extern "C" int DB_ExecUpdate(sqlite3 *db, const char *table, const char *condition,
                             const char *assignments) {
    // Unlike DB_ExecDelete, a null condition is refused here, so leaving it out cannot rewrite the
    // whole table.
    if (db == nullptr || !DB_IsSchemaTable(table) || condition == nullptr ||
        assignments == nullptr) {
        return kBadArgument;
    }
    return tavello::db::execute(db, std::string("UPDATE ") + table + " SET " + assignments +
                                        " WHERE " + condition);
}

extern "C" int DB_ExecUpdatePairs(sqlite3 *db, const char *table, const DB_FieldPair *conditions,
                                  int conditionCount, const DB_FieldPair *assignments,
                                  int assignmentCount) {
    if (db == nullptr || !pairsBelongTo(table, conditions, conditionCount) ||
        !pairsBelongTo(table, assignments, assignmentCount)) {
        return kBadArgument;
    }
    std::vector<BoundValue> values;
    // The assignments must be collected first, because SET stands before WHERE in the statement.
    // Setting a to 1 where b is 2 gives "SET a = ? WHERE b = ?" with the values 1, 2; in the other
    // order the two values would change places.
    const std::string set = pairList(assignments, assignmentCount, " = ?", " , ", values);
    const std::string where = pairList(conditions, conditionCount, " = ?", " AND ", values);
    return tavello::db::execute(
        db, std::string("UPDATE ") + table + " SET " + set + " WHERE " + where, values);
}

extern "C" int DB_ExecSelect(sqlite3 *db, const char *table, const char *condition,
                             DB_SelectResult *result, int *rows, int *columns) {
    if (db == nullptr || !DB_IsSchemaTable(table) || !selectOutputsValid(result, rows, columns)) {
        return kBadArgument;
    }
    std::string sql = selectAllFrom(table);
    if (condition != nullptr) {
        sql += std::string(" WHERE ") + condition;
    }
    return tavello::db::selectTable(db, sql, {}, result, rows, columns);
}

extern "C" int DB_ExecSelectPairs(sqlite3 *db, const char *table, const DB_FieldPair *pairs,
                                  int count, DB_SelectResult *result, int *rows, int *columns) {
    // The wildcard is tested before the column check in selectWhere, so a "*" never becomes an
    // equality. DB_ExecSelect then checks the remaining arguments.
    if (tavello::db::selectsEveryRow(pairs, count)) {
        return DB_ExecSelect(db, table, nullptr, result, rows, columns);
    }
    return selectWhere(db, table, pairs, count, " = ?", result, rows, columns);
}

extern "C" int DB_ExecSelectLike(sqlite3 *db, const char *table, const DB_FieldPair *pairs,
                                 int count, DB_SelectResult *result, int *rows, int *columns) {
    // The C++ literal gives SQLite ESCAPE '\', which must stay the same character as kLikeEscape.
    // The value 50% is matched as %50\%%, where only the outer two signs are wildcards. SQLite's
    // LIKE ignores the case of ASCII letters by default.
    return selectWhere(db, table, pairs, count, " LIKE '%' || ? || '%' ESCAPE '\\'", result, rows,
                       columns, true);
}

extern "C" int DB_CountRows(sqlite3 *db, const char *table, int *count) {
    if (db == nullptr || !DB_IsSchemaTable(table) || count == nullptr) {
        return kBadArgument;
    }
    DB_SelectResult result = nullptr;
    int rows = 0;
    int columns = 0;
    const int status =
        tavello::db::selectTable(db, std::string("SELECT COUNT(*) AS CountOfTable FROM ") + table,
                                 {}, &result, &rows, &columns);
    // A failed query leaves the caller's count as it was.
    if (status != SQLITE_OK) {
        return status;
    }
    *count = rows == 1 && result[columns] != nullptr ? std::atoi(result[columns]) : 0;
    // The count is text inside the result, behind the column headings: with one column, entry 0 is
    // the heading and entry 1 the number. It therefore has to be converted before the result is
    // freed.
    DB_FreeResult(result);
    return SQLITE_OK;
}
