/*
 * Brings the guide database to a usable state at start: creates the service, present/following,
 * schedule and genre tables and fills the genre table once. DB_CreateAllTables runs the steps in
 * that order, and the helpers open a connection of their own for their group of tables. Column
 * definitions come from the schema and the statements from the builders, so this code decides only
 * which tables exist and what the genre rows hold. It can run again on an existing file: tables
 * already there count as created, and genre rows are inserted only into an empty table.
 */
#include "stick/db/db_create.h"

#include "db_builders.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_indexes.h"
#include "stick/db/db_schema.h"
#include "stick/db/db_statement.h"

#include <iterator>
#include <string>

using tavello::db::Connection;

namespace {

// The fixed genre rows of content_nibble_table, in their stored order: the
// EN 300 468 content nibbles with an English (75 rows) or German (10 rows)
// description. A row's index is its column_number.
struct GenreRow {
    int level1;
    int level2;
    const char *language;
    const char *description;
};

// The order matters, since the position is stored with the row: English takes 0 to 74 and German
// 75 to 84, so inserting a row in the middle renumbers all that follow. A database whose genre
// table already has rows does not pick up changes made here.
const GenreRow kGenreRows[] = {
    {1, 0, "eng", "movie/drama"},
    {1, 1, "eng", "detective/thriller"},
    {1, 2, "eng", "adventure/western/war"},
    {1, 3, "eng", "science fiction/fantasy/horror"},
    {1, 4, "eng", "comedy"},
    {1, 5, "eng", "soap/melodrama/folkloric"},
    {1, 6, "eng", "romance"},
    {1, 7, "eng", "serious/classical/religious/historical movie/drama"},
    {1, 8, "eng", "adult movie/drama"},
    {2, 0, "eng", "news/current affairs"},
    {2, 1, "eng", "news/weather report"},
    {2, 2, "eng", "news magazine"},
    {2, 3, "eng", "documentary"},
    {2, 4, "eng", "discussion/interview/debate"},
    {3, 0, "eng", "show/game show"},
    {3, 1, "eng", "game show/quiz/contest"},
    {3, 2, "eng", "variety show"},
    {3, 3, "eng", "talk show"},
    {4, 0, "eng", "sports"},
    {4, 1, "eng", "special events"},
    {4, 2, "eng", "sports magazines"},
    {4, 3, "eng", "football/soccer"},
    {4, 4, "eng", "tennis/squash"},
    {4, 5, "eng", "team sports"},
    {4, 6, "eng", "athletics"},
    {4, 7, "eng", "motor sport"},
    {4, 8, "eng", "water sport"},
    {4, 9, "eng", "winter sports"},
    {4, 10, "eng", "equestrian"},
    {4, 11, "eng", "martial sports"},
    {5, 0, "eng", "children's/youth programmes"},
    {5, 1, "eng", "pre-school children's programmes"},
    {5, 2, "eng", "entertainment programmes for 6 to14"},
    {5, 3, "eng", "entertainment programmes for 10 to 16"},
    {5, 4, "eng", "informational/educational/school programmes"},
    {5, 5, "eng", "cartoons/puppets"},
    {6, 0, "eng", "music/ballet/dance"},
    {6, 1, "eng", "rock/pop"},
    {6, 2, "eng", "serious music/classical music"},
    {6, 3, "eng", "folk/traditional music"},
    {6, 4, "eng", "jazz"},
    {6, 5, "eng", "musical/opera"},
    {6, 6, "eng", "ballet"},
    {7, 0, "eng", "arts/culture"},
    {7, 1, "eng", "performing arts"},
    {7, 2, "eng", "fine arts"},
    {7, 3, "eng", "religion"},
    {7, 4, "eng", "popular culture/traditional arts"},
    {7, 5, "eng", "literature"},
    {7, 6, "eng", "film/cinema"},
    {7, 7, "eng", "experimental film/video"},
    {7, 8, "eng", "broadcasting/press"},
    {7, 9, "eng", "new media"},
    {7, 10, "eng", "arts/culture magazines"},
    {7, 11, "eng", "fashion"},
    {8, 0, "eng", "social/political issues/economics"},
    {8, 1, "eng", "magazines/reports/documentary"},
    {8, 2, "eng", "economics/social advisory"},
    {8, 3, "eng", "remarkable people"},
    {9, 0, "eng", "education/science/factual topics"},
    {9, 1, "eng", "nature/animals/environment"},
    {9, 2, "eng", "technology/natural sciences"},
    {9, 3, "eng", "medicine/physiology/psychology"},
    {9, 4, "eng", "foreign countries/expeditions"},
    {9, 5, "eng", "social/spiritual sciences"},
    {9, 6, "eng", "further education"},
    {9, 7, "eng", "languages"},
    {10, 0, "eng", "leisure hobbies"},
    {10, 1, "eng", "tourism/travel"},
    {10, 2, "eng", "handicraft"},
    {10, 3, "eng", "motoring"},
    {10, 4, "eng", "fitness and health"},
    {10, 5, "eng", "cooking"},
    {10, 6, "eng", "advertisement/shopping"},
    {10, 7, "eng", "gardening"},
    {1, 0, "deu", "Spielfilm/Serie"},
    {2, 0, "deu", "Nachrichten/Aktuelles"},
    {3, 0, "deu", "Show"},
    {4, 0, "deu", "Sport"},
    {5, 0, "deu", "Kinderprogramm"},
    {6, 0, "deu", "Leben & Genie?en"},
    {7, 0, "deu", "Kultur"},
    {8, 0, "deu", "Gesellschaft"},
    {9, 0, "deu", "Bildung/Wissenschaft"},
    {10, 0, "deu", "Freizeit/Hobby"},
};
// Catches a row lost or added by accident; a deliberate change of the list has to change this
// number as well.
static_assert(std::size(kGenreRows) == 85, "85 genre rows");

// A table the schema has no columns for needs no check here: DB_CreateTableFromColumns answers a
// null list or a count of 0 with -1.
int createSchemaTable(sqlite3 *db, const char *table) {
    int count = 0;
    const DB_ColumnDef *columns = DB_GetTableColumns(table, &count);
    return DB_CreateTableFromColumns(db, table, columns, count);
}

// The service tables: a failed creation is left to the next start.
bool createServiceTable(const char *table) {
    // False means only that the database could not be opened. The result of the creation is
    // dropped, so true does not prove that the table exists.
    Connection connection;
    if (!connection.isOpen()) {
        return false;
    }
    createSchemaTable(connection.get(), table);
    return true;
}

// The schedule tables get their indexes too; the present/following tables
// hold two events a service and need none.
bool createEventTables(const char *const (&tables)[5], bool indexed) {
    // Taking the array by reference fixes its size at five, which the compiler checks and the
    // index call below relies on.
    Connection connection;
    if (!connection.isOpen()) {
        return false;
    }
    bool created = true;
    for (const char *table : tables) {
        // The creation stands left of && on purpose: the other way round, the first failure would
        // skip the tables after it. As written, all five are tried and one failure is enough to
        // make the result false.
        created = createSchemaTable(connection.get(), table) == SQLITE_OK && created;
    }
    // Also on a file made before the indexes; a failure is left to the next
    // start, as the guide works without them, only slower.
    if (indexed) {
        DB_CreateEventIndexes(connection.get(), tables, 5);
    }
    return created;
}

int insertGenreRow(sqlite3 *db, int index) {
    const GenreRow &row = kGenreRows[index];
    // The pairs hold bare pointers into these strings, so they need names that live until the
    // insert has returned; a temporary in the list below would be gone before it is read.
    const std::string level1 = std::to_string(row.level1);
    const std::string level2 = std::to_string(row.level2);
    const std::string columnNumber = std::to_string(index);
    // For index 75, the first German row, the values are 1, 0, 0, 0, deu, Spielfilm/Serie and 75.
    // The user nibbles are 0 in every row.
    const DB_FieldPair pairs[] = {
        {"content_nibble_level_1", level1.c_str(), 0},
        {"content_nibble_level_2", level2.c_str(), 0},
        {"user_nibble_1", "0", 0},
        {"user_nibble_2", "0", 0},
        {"ISO_639_language_code", row.language, 0},
        {"content_nibble_description", row.description, 0},
        {"column_number", columnNumber.c_str(), 0},
    };
    // The 7 must match the number of pairs above.
    return DB_ExecInsertPairs(db, DB_TABLE_GENRE, pairs, 7);
}

int insertGenreRows(sqlite3 *db) {
    // One transaction for all rows makes the fill all or nothing. This matters because
    // DB_InitContentNibbleTable fills only an empty table: a part left behind by a failure would
    // never be completed. It also spares a commit for each row.
    tavello::db::execute(db, "begin;");
    for (int index = 0; index < static_cast<int>(std::size(kGenreRows)); ++index) {
        const int result = insertGenreRow(db, index);
        if (result != SQLITE_OK) {
            tavello::db::execute(db, "rollback;");
            // Returns the code of the failed insert, not that of the rollback.
            return result;
        }
    }
    return tavello::db::execute(db, "commit;");
}

} // namespace

// Returns 0 or -1 only; SQLite's own code is not passed on. Failed indexes do not count as a
// failure.
extern "C" int DB_CreateAllTables(void) {
    static const char *const presentFollowing[5] = {DB_TABLE_PF_EVENT, DB_TABLE_PF_CONTENT,
                                                    DB_TABLE_PF_COMPONENT, DB_TABLE_PF_SHORT_EVENT,
                                                    DB_TABLE_PF_EXTENDED_EVENT};
    static const char *const schedule[5] = {DB_TABLE_SCH_EVENT, DB_TABLE_SCH_CONTENT,
                                            DB_TABLE_SCH_COMPONENT, DB_TABLE_SCH_SHORT_EVENT,
                                            DB_TABLE_SCH_EXTENDED_EVENT};
    // If the database cannot be opened for one of these, the remaining tables are not tried.
    if (!createServiceTable(DB_TABLE_NIT) || !createServiceTable(DB_TABLE_SDT)) {
        return -1;
    }
    // Both results are taken before either is tested, so trouble with the present/following tables
    // does not keep the schedule tables from being created.
    const bool presentFollowingCreated = createEventTables(presentFollowing, false);
    const bool scheduleCreated = createEventTables(schedule, true);
    if (!presentFollowingCreated || !scheduleCreated) {
        return -1;
    }
    return DB_InitContentNibbleTable() == SQLITE_OK ? 0 : -1;
}

// Returns SQLite's code, or the code of the failed open, where DB_CreateAllTables gives just -1.
// Each step runs only if the one before it succeeded.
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
    // Both conditions are needed: after a failed count rows is still 0, which alone would look
    // like an empty table and add the 85 rows a second time.
    if (result == SQLITE_OK && rows == 0) {
        result = insertGenreRows(db);
    }
    return result;
}
