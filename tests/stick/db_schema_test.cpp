// The database file as a format: its thirteen tables, their columns and the
// genre rows, as another program reading the file sees them.
#include "data_folder.h"
#include "guide_db_file.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_create.h"
#include "stick/db/db_datadir.h"
#include "stick/db/db_operations.h"
#include "stick/db/db_result.h"
#include "stick/db/db_schema.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using tavello::test::GuideDbFile;

// Runs the command through the shell and returns what it writes to standard output. Standard error
// is not captured and the exit status is dropped, so a tool that cannot run shows up in the caller
// as text that differs from the expected one.
std::string commandOutput(const std::string &command) {
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    size_t read;
    // The buffer has no terminating zero, so the count from fread decides how much is appended. A
    // count of 0 ends the loop, at the end of the output or on a read error.
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, read);
    }
    pclose(pipe);
    return output;
}

class DbSchemaTest : public tavello::test::DataFolderTest {};

// The whole CREATE text is compared, so column order, spelling and the TEXT types are all part of
// the format. Names such as tansport_stream_id must stay as they are here and in the schema, since
// another program asks for them by that spelling.
TEST_F(DbSchemaTest, FreshFileHoldsExactlyTheThirteenTables) {
    ASSERT_EQ(DB_CreateAllTables(), 0);
    // The query appends the semicolon to each statement and the sqlite3 tool ends each row with a
    // newline, hence the ";\n" after every table. Ordering by rowid makes the order of creation
    // count too.
    const std::string expected =
        "CREATE TABLE nit_main_table(column_number TEXT,version_number TEXT,network_id "
        "TEXT,original_network_id TEXT,tansport_stream_id TEXT);\n"
        "CREATE TABLE sdt_main_table(column_number TEXT,version_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,EIT_schedule_flag "
        "TEXT,EIT_present_following_flag TEXT,bouquet_name TEXT,service_provider_name "
        "TEXT,service_name TEXT,stream_content TEXT,component_type TEXT,component_tag "
        "TEXT,service_lcn TEXT,service_schedule_version TEXT,service_pf_version "
        "TEXT,running_status TEXT,free_CA_mode TEXT);\n"
        "CREATE TABLE eit_pf_table(column_number TEXT,tansport_stream_id TEXT,original_network_id "
        "TEXT,service_id TEXT,version_number TEXT,event_id TEXT,start_time TEXT,duration "
        "TEXT,running_status TEXT,free_CA_mode TEXT);\n"
        "CREATE TABLE eit_pf_content_table(column_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,event_id TEXT,start_time TEXT,duration "
        "TEXT,content_nibble_level_1 TEXT,content_nibble_level_2 TEXT,user_nibble_1 "
        "TEXT,user_nibble_2 TEXT);\n"
        "CREATE TABLE eit_pf_component_table(column_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,event_id TEXT,start_time TEXT,duration "
        "TEXT,stream_content TEXT,component_type TEXT,component_tag TEXT,ISO_639_language_code "
        "TEXT,component_description TEXT);\n"
        "CREATE TABLE eit_pf_short_event_table(column_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,event_id TEXT,start_time TEXT,duration "
        "TEXT,ISO_639_language_code TEXT,event_name TEXT,short_event_text_description TEXT);\n"
        "CREATE TABLE eit_pf_extented_event_table(column_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,event_id TEXT,start_time TEXT,duration "
        "TEXT,ISO_639_language_code TEXT,item_description_char TEXT,item_char "
        "TEXT,extended_event_text_char TEXT);\n"
        "CREATE TABLE eit_Schedule_table(column_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,version_number TEXT,event_id "
        "TEXT,start_time TEXT,duration TEXT,running_status TEXT,free_CA_mode TEXT);\n"
        "CREATE TABLE eit_Schedule_content_table(column_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,event_id TEXT,start_time TEXT,duration "
        "TEXT,content_nibble_level_1 TEXT,content_nibble_level_2 TEXT,user_nibble_1 "
        "TEXT,user_nibble_2 TEXT);\n"
        "CREATE TABLE eit_Schedule_component_table(column_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,event_id TEXT,start_time TEXT,duration "
        "TEXT,stream_content TEXT,component_type TEXT,component_tag TEXT,ISO_639_language_code "
        "TEXT,component_description TEXT);\n"
        "CREATE TABLE eit_Schedule_short_event_table(column_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,event_id TEXT,start_time TEXT,duration "
        "TEXT,ISO_639_language_code TEXT,event_name TEXT,short_event_text_description TEXT);\n"
        "CREATE TABLE eit_Schedule_extented_event_table(column_number TEXT,tansport_stream_id "
        "TEXT,original_network_id TEXT,service_id TEXT,event_id TEXT,start_time TEXT,duration "
        "TEXT,ISO_639_language_code TEXT,item_description_char TEXT,item_char "
        "TEXT,extended_event_text_char TEXT);\n"
        "CREATE TABLE content_nibble_table(column_number TEXT,content_nibble_level_1 "
        "TEXT,content_nibble_level_2 TEXT,user_nibble_1 TEXT,user_nibble_2 "
        "TEXT,ISO_639_language_code TEXT,content_nibble_description TEXT);\n";
    // The tables as the sqlite3 tool shows them; the indexes come beside.
    EXPECT_EQ(commandOutput("sqlite3 '" + tavello::test::GuideDbPath() +
                            "' \"SELECT sql || ';' FROM sqlite_master WHERE type = 'table' "
                            "ORDER BY rowid\""),
              expected);
    // WAL mode is stored in the database file itself, so this separate connection reads "wal"
    // without having set it.
    GuideDbFile file;
    EXPECT_EQ(file.rows("PRAGMA journal_mode").at(0).at(0), "wal");
}

// The tables are created twice on purpose: the second call must succeed and add nothing, which
// leaves 85 rows and not 170.
TEST_F(DbSchemaTest, GenreRowsAreInsertedOnceInTheirOrder) {
    ASSERT_EQ(DB_CreateAllTables(), 0);
    ASSERT_EQ(DB_CreateAllTables(), 0);
    GuideDbFile file;
    // There is no ORDER BY: the rows come in the table's scan order, which here is the order of
    // insertion. The loop below relies on it when it compares column_number with the index.
    const auto rows = file.rows("SELECT * FROM content_nibble_table");
    ASSERT_EQ(rows.size(), 85u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], std::to_string(i)) << "column_number of row " << i;
        EXPECT_EQ(rows[i][3], "0");
        EXPECT_EQ(rows[i][4], "0");
        // Rows 0 to 74 are the 75 English names and rows 75 to 84 the 10 German ones, 85 together.
        // A genre added to the English block moves this border, the total above and the row
        // numbers checked below.
        EXPECT_EQ(rows[i][5], i < 75 ? "eng" : "deu");
    }
    EXPECT_EQ(rows[21][6], "football/soccer");
    // This name and the next contain an apostrophe, which would end an SQL string literal early if
    // it were neither doubled nor bound. Reading them back whole shows that the insert copes with
    // it.
    EXPECT_EQ(rows[30][6], "children's/youth programmes");
    EXPECT_EQ(rows[31][6], "pre-school children's programmes");
    // The nibbles are stored as decimal text: the second level of this row reads "10", not a
    // hexadecimal digit.
    EXPECT_EQ(rows[28][1], "4");
    EXPECT_EQ(rows[28][2], "10");
    EXPECT_EQ(rows[80][1], "6");
    // The question mark is compared literally, as a character of the stored name.
    EXPECT_EQ(rows[80][6], "Leben & Genie?en");
    EXPECT_EQ(rows[84][6], "Freizeit/Hobby");
}

// A null condition deletes every row. DB_InitContentNibbleTable must then fill the empty table by
// itself, without the tables being created again, and the connection opened before the refill must
// see the new rows.
TEST_F(DbSchemaTest, EmptiedGenreTableIsFilledAgain) {
    ASSERT_EQ(DB_CreateAllTables(), 0);
    ASSERT_EQ(DB_DeleteRecords(DB_TABLE_GENRE, nullptr), 0);
    GuideDbFile file;
    ASSERT_EQ(file.count(DB_TABLE_GENRE), 0);
    EXPECT_EQ(DB_InitContentNibbleTable(), 0);
    EXPECT_EQ(file.count(DB_TABLE_GENRE), 85);
}

TEST_F(DbSchemaTest, FailedGenreInsertLeavesNoHalfTable) {
    ASSERT_EQ(DB_CreateAllTables(), 0);
    GuideDbFile file;
    // The table is emptied first because a filled one gets no new rows. With the trigger in place,
    // the rows numbered 0 to 39 are accepted and number 40 aborts its insert.
    ASSERT_EQ(file.exec("DELETE FROM content_nibble_table;"
                        "CREATE TRIGGER refuse_row BEFORE INSERT ON content_nibble_table "
                        "WHEN NEW.column_number = '40' BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
              SQLITE_OK);
    // RAISE(ABORT) undoes just the statement that failed, so without a transaction around the
    // whole fill 40 rows would remain. The count of 0 shows that they are rolled back, and the
    // caller gets SQLite's own code.
    EXPECT_EQ(DB_InitContentNibbleTable(), SQLITE_CONSTRAINT);
    EXPECT_EQ(file.count(DB_TABLE_GENRE), 0);
}

// Every operation opens a fresh connection; its cache takes the pages it
// reads from the process's pool, not from freshly mapped heap memory.
TEST_F(DbSchemaTest, ConnectionsReadIntoThePageCachePool) {
    ASSERT_EQ(DB_CreateAllTables(), 0);
    sqlite3_int64 used = 0;
    sqlite3_int64 highest = 0;
    // The last argument 1 resets the high-water mark to the present use. Without it, the pages
    // read while the tables were created would count, and the check after the select would prove
    // nothing.
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_PAGECACHE_USED, &used, &highest, 1), SQLITE_OK);
    // The name "*" asks for every column.
    const DB_FieldPair every{"*", "*", 0};
    DB_SelectResult result = nullptr;
    int rows = 0;
    int columns = 0;
    ASSERT_EQ(DB_SelectRecords(DB_TABLE_GENRE, &every, 1, &result, &rows, &columns), 0);
    // The result is freed before the counters are read again; the row count is a separate integer
    // and stays valid.
    DB_FreeResult(result);
    EXPECT_GT(rows, 0);
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_PAGECACHE_USED, &used, &highest, 0), SQLITE_OK);
    // The mark above 0 shows that the select took pages from the pool, and the present use of 0
    // that they have all gone back to it.
    EXPECT_GT(highest, 0);
    EXPECT_EQ(used, 0);
}

// No data directory: nothing is opened and no file appears anywhere.
TEST(DbOpen, WithoutDataDirectoryCannotOpen) {
    // The pointer starts as a non-null dummy that is not dereferenced, so the null check below
    // proves that a failed DB_Open clears it.
    sqlite3 *db = reinterpret_cast<sqlite3 *>(1);
    EXPECT_EQ(DB_Open(DB_FILE_NAME, &db), SQLITE_CANTOPEN);
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(DB_CreateAllTables(), -1);
    // An insert without fields gives -1, while the well-formed one below gets as far as the open
    // and returns SQLite's code.
    EXPECT_EQ(DB_InsertRecord(DB_TABLE_NIT, nullptr, 0), -1);
    const DB_FieldPair pair{"column_number", "0", 0};
    EXPECT_EQ(DB_InsertRecord(DB_TABLE_NIT, &pair, 1), SQLITE_CANTOPEN);
    // The bare file name is looked up in the working directory, where a database would land if the
    // missing folder were taken as an empty prefix.
    EXPECT_FALSE(std::filesystem::exists(DB_FILE_NAME));
}

TEST(DbOpen, PathOverTheLimitCannotOpen) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / "tavello-db-long";
    // The path comes to 256 characters whatever the temporary folder is. With a base of 20
    // characters, 235 times 'x' and one separator are added: 20 + 1 + 235. The slash below makes
    // it 257, before the file name is added. The string is static, so the pointer handed to
    // DB_SetDataDirectory stays valid after the test.
    static std::string folder = (base / std::string(255 - base.string().size(), 'x')).string();
    folder += "/";
    // The folder really exists, so the refusal comes from the length of the path and not from a
    // missing directory.
    fs::create_directories(folder);
    DB_SetDataDirectory(folder.c_str());
    sqlite3 *db = nullptr;
    EXPECT_EQ(DB_Open(DB_FILE_NAME, &db), SQLITE_CANTOPEN);
    EXPECT_EQ(db, nullptr);
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(base);
}

} // namespace
