/*
 * Describes the tables of the database and answers whether a table or column name belongs to it.
 * Column arrays are tied to table names in one list, which findTable searches for the look-ups
 * below. The pair checks build on those look-ups, so that operations can refuse unknown names
 * before any SQL is run. The data is constant, so nothing here needs locking.
 */
#include "stick/db/db_schema.h"

#include <cstring>
#include <iterator>

namespace {

// Columns are declared as TEXT throughout, so numbers stored in them compare as text unless a
// query converts them: "10" sorts before "9".
#define DB_TEXT(name)                                                                              \
    { name, "TEXT" }

// The leading columns of each table of an event's items (content,
// component, short and extended event): the row number and the event's key.
#define DB_EVENT_ITEM_KEY                                                                          \
    DB_TEXT("column_number"), DB_TEXT("tansport_stream_id"), DB_TEXT("original_network_id"),       \
        DB_TEXT("service_id"), DB_TEXT("event_id"), DB_TEXT("start_time"), DB_TEXT("duration")

// The spelling tansport_stream_id is part of the schema: names are compared exactly, so a
// corrected spelling in a single place would no longer match.
const DB_ColumnDef nitColumns[] = {
    DB_TEXT("column_number"),       DB_TEXT("version_number"),     DB_TEXT("network_id"),
    DB_TEXT("original_network_id"), DB_TEXT("tansport_stream_id"),
};

const DB_ColumnDef sdtColumns[] = {
    DB_TEXT("column_number"),
    DB_TEXT("version_number"),
    DB_TEXT("tansport_stream_id"),
    DB_TEXT("original_network_id"),
    DB_TEXT("service_id"),
    DB_TEXT("EIT_schedule_flag"),
    DB_TEXT("EIT_present_following_flag"),
    DB_TEXT("bouquet_name"),
    DB_TEXT("service_provider_name"),
    DB_TEXT("service_name"),
    DB_TEXT("stream_content"),
    DB_TEXT("component_type"),
    DB_TEXT("component_tag"),
    DB_TEXT("service_lcn"),
    DB_TEXT("service_schedule_version"),
    DB_TEXT("service_pf_version"),
    DB_TEXT("running_status"),
    DB_TEXT("free_CA_mode"),
};

// Serves both the present/following and the schedule event table, so a change here alters both.
const DB_ColumnDef eventColumns[] = {
    DB_TEXT("column_number"), DB_TEXT("tansport_stream_id"), DB_TEXT("original_network_id"),
    DB_TEXT("service_id"),    DB_TEXT("version_number"),     DB_TEXT("event_id"),
    DB_TEXT("start_time"),    DB_TEXT("duration"),           DB_TEXT("running_status"),
    DB_TEXT("free_CA_mode"),
};

// The shared key supplies 7 columns and the nibbles 4, which makes 11 in all.
const DB_ColumnDef contentColumns[] = {
    DB_EVENT_ITEM_KEY, // then the content descriptor's nibbles
    DB_TEXT("content_nibble_level_1"),
    DB_TEXT("content_nibble_level_2"),
    DB_TEXT("user_nibble_1"),
    DB_TEXT("user_nibble_2"),
};

const DB_ColumnDef componentColumns[] = {
    DB_EVENT_ITEM_KEY, // then the component descriptor
    DB_TEXT("stream_content"),
    DB_TEXT("component_type"),
    DB_TEXT("component_tag"),
    DB_TEXT("ISO_639_language_code"),
    DB_TEXT("component_description"),
};

const DB_ColumnDef shortEventColumns[] = {
    DB_EVENT_ITEM_KEY, // then the short event descriptor
    DB_TEXT("ISO_639_language_code"),
    DB_TEXT("event_name"),
    DB_TEXT("short_event_text_description"),
};

const DB_ColumnDef extendedEventColumns[] = {
    DB_EVENT_ITEM_KEY, // then the extended event descriptor
    DB_TEXT("ISO_639_language_code"),
    DB_TEXT("item_description_char"),
    DB_TEXT("item_char"),
    DB_TEXT("extended_event_text_char"),
};

const DB_ColumnDef genreColumns[] = {
    DB_TEXT("column_number"),
    DB_TEXT("content_nibble_level_1"),
    DB_TEXT("content_nibble_level_2"),
    DB_TEXT("user_nibble_1"),
    DB_TEXT("user_nibble_2"),
    DB_TEXT("ISO_639_language_code"),
    DB_TEXT("content_nibble_description"),
};

#undef DB_EVENT_ITEM_KEY
#undef DB_TEXT

// Holds plain pointers to the static arrays and names, so copies are cheap and nothing has to be
// freed.
struct TableDef {
    const char *name;
    const DB_ColumnDef *columns;
    int count;
};

// The array length is deduced from the argument, so the count follows when a column is added:
// nitColumns gives 5 without being told.
template <size_t N> constexpr TableDef table(const char *name, const DB_ColumnDef (&columns)[N]) {
    return TableDef{name, columns, static_cast<int>(N)};
}

// The event and event item arrays appear twice, once for a present/following table and once for
// its schedule twin.
const TableDef tables[] = {
    table(DB_TABLE_NIT, nitColumns),
    table(DB_TABLE_SDT, sdtColumns),
    table(DB_TABLE_PF_EVENT, eventColumns),
    table(DB_TABLE_PF_CONTENT, contentColumns),
    table(DB_TABLE_PF_COMPONENT, componentColumns),
    table(DB_TABLE_PF_SHORT_EVENT, shortEventColumns),
    table(DB_TABLE_PF_EXTENDED_EVENT, extendedEventColumns),
    table(DB_TABLE_SCH_EVENT, eventColumns),
    table(DB_TABLE_SCH_CONTENT, contentColumns),
    table(DB_TABLE_SCH_COMPONENT, componentColumns),
    table(DB_TABLE_SCH_SHORT_EVENT, shortEventColumns),
    table(DB_TABLE_SCH_EXTENDED_EVENT, extendedEventColumns),
    table(DB_TABLE_GENRE, genreColumns),
};
// Catches a table added or dropped without a matching change of DB_TABLE_COUNT. It compares the
// number of entries, not their names.
static_assert(std::size(tables) == DB_TABLE_COUNT, "thirteen tables");

// The match is exact and case-sensitive, although SQLite itself ignores case in table names. A
// null name is treated as unknown, which lets the public functions pass their argument on
// unchecked.
const TableDef *findTable(const char *name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const TableDef &def : tables) {
        if (std::strcmp(def.name, name) == 0) {
            return &def;
        }
    }
    return nullptr;
}

} // namespace

// For an unknown table the result is null and count is left untouched, so callers must test the
// pointer before they use the count. The array is static and must not be freed.
extern "C" const DB_ColumnDef *DB_GetTableColumns(const char *table, int *count) {
    const TableDef *def = findTable(table);
    if (def == nullptr) {
        return nullptr;
    }
    if (count != nullptr) {
        *count = def->count;
    }
    return def->columns;
}

extern "C" int DB_IsSchemaTable(const char *table) {
    return findTable(table) != nullptr;
}

// An unknown table, a null name and a missing column all give 0, so callers need no check of their
// own beforehand.
extern "C" int DB_IsSchemaColumn(const char *table, const char *column) {
    const TableDef *def = findTable(table);
    if (def == nullptr || column == nullptr) {
        return 0;
    }
    for (int i = 0; i < def->count; ++i) {
        if (std::strcmp(def->columns[i].m_pcName, column) == 0) {
            return 1;
        }
    }
    return 0;
}

namespace tavello::db {

// An empty list is refused, and one bad pair refuses the whole list. Unknown tables and null
// column names fail through DB_IsSchemaColumn. A null value is refused as well, so SQL NULL cannot
// be expressed by a pair.
bool pairsBelongTo(const char *table, const DB_FieldPair *pairs, int count) {
    if (pairs == nullptr || count <= 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (pairs[i].m_pcValue == nullptr || !DB_IsSchemaColumn(table, pairs[i].m_pcColumn)) {
            return false;
        }
    }
    return true;
}

// Looks at the first pair alone, and a "*" in either field is enough: both {"*", ""} and
// {"service_id", "*"} ask for the whole table. The table name is not checked here, so the caller
// has to do that.
bool selectsEveryRow(const DB_FieldPair *pairs, int count) {
    if (pairs == nullptr || count <= 0) {
        return false;
    }
    const DB_FieldPair &first = pairs[0];
    return (first.m_pcColumn != nullptr && std::strcmp(first.m_pcColumn, "*") == 0) ||
           (first.m_pcValue != nullptr && std::strcmp(first.m_pcValue, "*") == 0);
}

} // namespace tavello::db
