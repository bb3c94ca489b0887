// The statement builder: values reach the file as bound text whatever they
// hold, names outside the schema are refused before any SQL runs, failures
// come back as SQLite's codes and a busy file is waited for within a bound.
#include "data_folder.h"
#include "db_builders.h"
#include "guide_db_file.h"
#include "sql_trace.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_create.h"
#include "stick/db/db_operations.h"
#include "stick/db/db_result.h"
#include "stick/db/db_schema.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

namespace {

using tavello::test::GuideDbFile;

// Gives each test a data folder whose database already has its tables, so the tests begin with
// inserts and not with the schema.
class DbBuilderTest : public tavello::test::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        ASSERT_EQ(DB_CreateAllTables(), 0);
    }

    // A length of 0 lets the builder take the value up to its terminating zero. The name is passed
    // with its size, so zero bytes inside it are stored too. The pairs only point into the
    // strings, which must live until the call returns.
    static int insertService(const std::string &serviceId, const std::string &name) {
        const DB_FieldPair pairs[] = {
            {"column_number", "0", 0},
            {"service_id", serviceId.c_str(), 0},
            {"service_name", name.data(), static_cast<uint32_t>(name.size())},
        };
        return DB_InsertRecord(DB_TABLE_SDT, pairs, 3);
    }

    // The service_name values of a select, in row order.
    static std::vector<std::string> names(DB_SelectResult result, int rows, int columns) {
        // Row -1 is the header with the column names; the data rows start at 0. The column is
        // looked up by name, so the order of the columns in the table does not matter.
        tavello::db::ResultRow header(result, -1, columns);
        const int column = header.find("service_name");
        std::vector<std::string> found;
        for (int r = 0; r < rows; ++r) {
            tavello::db::ResultRow row(result, r, columns);
            // Built from pointer and length, because a name may contain zero bytes and would
            // otherwise end at the first one.
            found.emplace_back(row.value(column), row.length(column));
        }
        return found;
    }

    // Runs an exact match or a contains-match with a single condition. The names are copied into
    // strings before the result is freed, so what is returned does not point into it.
    static std::vector<std::string> select(bool like, const char *column,
                                           const std::string &value) {
        const DB_FieldPair pair{column, value.c_str(), 0};
        DB_SelectResult result = nullptr;
        int rows = 0;
        int columns = 0;
        const int status =
            like ? DB_SelectRecordsLike(DB_TABLE_SDT, &pair, 1, &result, &rows, &columns)
                 : DB_SelectRecords(DB_TABLE_SDT, &pair, 1, &result, &rows, &columns);
        EXPECT_EQ(status, 0);
        std::vector<std::string> found = names(result, rows, columns);
        DB_FreeResult(result);
        return found;
    }
};

TEST_F(DbBuilderTest, ValuesWithApostrophesAreStoredFoundAndUpdatedAsText) {
    ASSERT_EQ(insertService("1", "Children's TV"), 0);
    ASSERT_EQ(insertService("2", "O'Brien"), 0);
    ASSERT_EQ(insertService("3", "Quiz ' OR '1'='1 night"), 0);
    ASSERT_EQ(insertService("4", "News"), 0);

    const DB_FieldPair condition{"service_name", "Children's TV", 0};
    const DB_FieldPair assignment{"service_name", "it's", 0};
    EXPECT_EQ(DB_UpdateRecords(DB_TABLE_SDT, &condition, 1, &assignment, 1), 0);

    EXPECT_EQ(select(false, "service_name", "it's"), std::vector<std::string>{"it's"});
    EXPECT_EQ(select(false, "service_name", "O'Brien"), std::vector<std::string>{"O'Brien"});
    // Bound as text, the value is found in the one name that contains it. Placed in the SQL
    // itself, it would make a condition that is true for each of the four rows.
    EXPECT_EQ(select(true, "service_name", "' OR '1'='1"),
              std::vector<std::string>{"Quiz ' OR '1'='1 night"});
    // An empty text is contained in each name, so the contains-match returns the whole table. In
    // the exact match, a star as column or as value stands for no condition and gives the same
    // four rows.
    EXPECT_EQ(select(true, "service_name", "").size(), 4u);
    EXPECT_EQ(select(false, "*", "").size(), 4u);
    EXPECT_EQ(select(false, "service_id", "*").size(), 4u);
}

// The contains-match finds the value as written: %, _ and the backslash
// match only themselves.
TEST_F(DbBuilderTest, ContainsMatchTakesPatternCharactersAsText) {
    ASSERT_EQ(insertService("1", "100% Musik"), 0);
    ASSERT_EQ(insertService("2", "Snake_Case"), 0);
    ASSERT_EQ(insertService("3", "C:\\Pfad"), 0);
    ASSERT_EQ(insertService("4", "News"), 0);
    // As a wildcard this would find four rows and not one.
    EXPECT_EQ(select(true, "service_name", "%"), std::vector<std::string>{"100% Musik"});
    EXPECT_EQ(select(true, "service_name", "_"), std::vector<std::string>{"Snake_Case"});
    // Finds "e_C" in the name: letters match without regard to case, while the underscore stands
    // only for itself.
    EXPECT_EQ(select(true, "service_name", "e_c"), std::vector<std::string>{"Snake_Case"});
    EXPECT_EQ(select(true, "service_name", "\\"), std::vector<std::string>{"C:\\Pfad"});
    // With % as a wildcard this would match "News".
    EXPECT_TRUE(select(true, "service_name", "N%s").empty());
    // No name has a backslash followed by a percent sign. If the backslash only escaped the next
    // character, "100% Musik" would be found.
    EXPECT_TRUE(select(true, "service_name", "\\%").empty());
}

TEST_F(DbBuilderTest, NamesWithZeroBytesKeepEveryByte) {
    // The length is given because a string made from the literal alone would end at its first zero
    // byte, after 5 of the 11 bytes.
    const std::string name("\x14\x83\xEF\x89\x96\x00\x43\x00\x54\x00\x53", 11);
    ASSERT_EQ(insertService("7", name), 0);
    GuideDbFile file;
    // Read through a separate connection, so that a cut made on storing cannot be hidden by the
    // same cut made on reading.
    EXPECT_EQ(file.rows("SELECT service_name FROM sdt_main_table").at(0).at(0), name);
    EXPECT_EQ(select(false, "service_id", "7"), std::vector<std::string>{name});
    // These are the bytes before the first zero. They would match if the name had been cut there
    // when it was stored or compared.
    EXPECT_EQ(select(false, "service_name", name.substr(0, 5)).size(), 0u);
}

TEST_F(DbBuilderTest, NamesOutsideTheSchemaRunNoSql) {
    const DB_FieldPair good{"service_id", "1", 0};
    // Put into a statement unchecked, this name would turn the condition into one that holds for
    // each row.
    const DB_FieldPair unknownColumn{"service_id = 1 OR 1", "1", 0};
    DB_SelectResult result = nullptr;
    int rows = 0;
    int columns = 0;
    // Starts after SetUp has created the tables, so any statement it records comes from the
    // refused calls below.
    tavello::test::SqlTrace trace;
    EXPECT_EQ(DB_InsertRecord("sdt_main_table; DROP", &good, 1), -1);
    EXPECT_EQ(DB_InsertRecord(DB_TABLE_SDT, &unknownColumn, 1), -1);
    EXPECT_EQ(DB_DeleteRecords("sdt_main_table; DROP", nullptr), -1);
    EXPECT_EQ(DB_UpdateRecords(DB_TABLE_SDT, &good, 1, &unknownColumn, 1), -1);
    EXPECT_EQ(DB_UpdateRecords(DB_TABLE_SDT, &unknownColumn, 1, &good, 1), -1);
    EXPECT_EQ(DB_SelectRecords(DB_TABLE_SDT, &unknownColumn, 1, &result, &rows, &columns), -1);
    EXPECT_EQ(DB_SelectRecordsLike("x", &good, 1, &result, &rows, &columns), -1);
    // The names are valid here, but a select without a single condition is refused as well.
    EXPECT_EQ(DB_SelectRecords(DB_TABLE_SDT, &good, 0, &result, &rows, &columns), -1);
    EXPECT_TRUE(trace.statements().empty());
    EXPECT_EQ(result, nullptr);
}

TEST_F(DbBuilderTest, FailedSelectReturnsTheSqliteCode) {
    GuideDbFile file;
    // The table stays in the builder's schema but is gone from the file, so the name check passes
    // and SQLite itself reports the error. That separates its code from the builder's own -1.
    ASSERT_EQ(file.exec("DROP TABLE sdt_main_table"), SQLITE_OK);
    const DB_FieldPair pair{"service_id", "1", 0};
    DB_SelectResult result = nullptr;
    // A value no select can give, so the check below shows that a failed call leaves the counts
    // alone.
    int rows = -7;
    int columns = -7;
    EXPECT_EQ(DB_SelectRecords(DB_TABLE_SDT, &pair, 1, &result, &rows, &columns), SQLITE_ERROR);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(rows, -7);
    sqlite3 *db = nullptr;
    ASSERT_EQ(DB_Open(DB_FILE_NAME, &db), SQLITE_OK);
    // The functions that work on an open connection must pass on the same code as those that open
    // the file themselves.
    EXPECT_EQ(DB_ExecSelect(db, DB_TABLE_SDT, nullptr, &result, &rows, &columns), SQLITE_ERROR);
    int count = 0;
    EXPECT_EQ(DB_CountRows(db, DB_TABLE_SDT, &count), SQLITE_ERROR);
    DB_Close(db);
}

// Counts the processor time of the calling thread only, so the other thread and time spent asleep
// do not add to it. 2 s and 5,000,000 ns give 2005 ms.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Another connection holds the write lock: the insert waits for it within
// the bound, sleeping rather than spinning.
TEST_F(DbBuilderTest, BusyFileIsWaitedForWithinTheBound) {
    using namespace std::chrono;
    DB_SetBusyTimeout(400);
    GuideDbFile holder;
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only with the first
    // write and would block nobody here.
    ASSERT_EQ(holder.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(milliseconds(50));
        holder.exec("COMMIT");
    });
    const auto start = steady_clock::now();
    EXPECT_EQ(insertService("1", "waited"), 0);
    // The lock is held for about 50 ms. The limit is 40 because the other thread may begin its
    // sleep before the clock is read here.
    EXPECT_GE(steady_clock::now() - start, milliseconds(40));
    // The connection is used by both threads, so the COMMIT has to be over before the next BEGIN,
    // which would fail inside an open transaction.
    release.join();

    ASSERT_EQ(holder.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    const auto blockedStart = steady_clock::now();
    const double cpuStart = threadCpuMs();
    // Now nobody releases the lock, so the insert gives up after the 400 ms set above. The limits
    // of 380 and 3000 ms leave room for coarse timers and a slow machine.
    EXPECT_EQ(insertService("2", "refused"), SQLITE_BUSY);
    const auto waited = steady_clock::now() - blockedStart;
    EXPECT_GE(waited, milliseconds(380));
    EXPECT_LT(waited, milliseconds(3000));
    // A loop that keeps trying without sleep would use nearly the whole 400 ms of processor time.
    EXPECT_LT(threadCpuMs() - cpuStart, 100.0);
    holder.exec("COMMIT");
    GuideDbFile file;
    // Only the row that waited is there; the refused insert left nothing to be written later.
    EXPECT_EQ(file.count(DB_TABLE_SDT), 1);
}

} // namespace
