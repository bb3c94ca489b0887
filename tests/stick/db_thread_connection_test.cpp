// The thread's kept connection: one per thread from one operation to the
// next, a connection of its own for an operation inside another, opened
// again when the file at its path is a new one, and never left inside a
// transaction.
#include "data_folder.h"
#include "guide_db_file.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_create.h"
#include "stick/db/db_datadir.h"
#include "stick/db/db_operations.h"
#include "stick/db/db_schema.h"
#include "stick/db/db_statement.h"
#include "stick/db/db_thread_connection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

using tavello::db::ThreadConnection;
using tavello::test::GuideDbFile;
using tavello::test::GuideDbPath;

class DbThreadConnectionTest : public tavello::test::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        ASSERT_EQ(DB_CreateAllTables(), 0);
    }

    static int insertNetwork(sqlite3 *db, const std::string &networkId) {
        return tavello::db::execute(db, "insert into " DB_TABLE_NIT "(network_id) values('" +
                                            networkId + "')");
    }

    static int networksIn(GuideDbFile &file, const std::string &networkId) {
        return file.count(DB_TABLE_NIT, "network_id = '" + networkId + "'");
    }
};

TEST_F(DbThreadConnectionTest, OneConnectionPerThreadAndOneOfItsOwnInsideAnother) {
    sqlite3 *first = nullptr;
    {
        ThreadConnection connection;
        ASSERT_TRUE(connection.isOpen());
        first = connection.get();
        {
            ThreadConnection inner;
            ASSERT_TRUE(inner.isOpen());
            EXPECT_NE(inner.get(), first) << "an operation inside another has its own";
            EXPECT_EQ(insertNetwork(inner.get(), "11"), SQLITE_OK);
        }
        EXPECT_EQ(insertNetwork(connection.get(), "12"), SQLITE_OK);
    }
    {
        ThreadConnection again;
        EXPECT_EQ(again.get(), first) << "kept from one operation to the next";
    }
    sqlite3 *otherThread = nullptr;
    std::thread([&] {
        ThreadConnection connection;
        otherThread = connection.get();
        EXPECT_EQ(insertNetwork(connection.get(), "13"), SQLITE_OK);
    }).join();
    EXPECT_NE(otherThread, nullptr);
    EXPECT_NE(otherThread, first);

    GuideDbFile file;
    for (const char *id : {"11", "12", "13"}) {
        EXPECT_EQ(networksIn(file, id), 1) << id;
    }
}

// The file removed with its log and created anew (as after a damaged file
// was put aside): the next operation writes into the new file, not into
// the removed one that the kept connection still holds.
TEST_F(DbThreadConnectionTest, AFileCreatedAnewIsOpenedAgain) {
    {
        ThreadConnection connection;
        ASSERT_EQ(insertNetwork(connection.get(), "21"), SQLITE_OK);
    }
    for (const char *suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(GuideDbPath() + suffix);
    }
    ASSERT_EQ(DB_CreateAllTables(), 0);
    {
        ThreadConnection connection;
        ASSERT_TRUE(connection.isOpen());
        EXPECT_EQ(insertNetwork(connection.get(), "22"), SQLITE_OK);
    }
    GuideDbFile file;
    EXPECT_EQ(networksIn(file, "21"), 0);
    EXPECT_EQ(networksIn(file, "22"), 1);
}

// An operation that ends between "begin;" and "commit;" leaves nothing
// written and the file free for the other connections.
TEST_F(DbThreadConnectionTest, ATransactionLeftOpenIsRolledBack) {
    {
        ThreadConnection connection;
        ASSERT_EQ(tavello::db::execute(connection.get(), "begin;"), SQLITE_OK);
        ASSERT_EQ(insertNetwork(connection.get(), "31"), SQLITE_OK);
    }
    DB_SetBusyTimeout(50);
    GuideDbFile file;
    EXPECT_EQ(file.exec("insert into " DB_TABLE_NIT "(network_id) values('32')"), SQLITE_OK);
    EXPECT_EQ(networksIn(file, "31"), 0);
    ThreadConnection next;
    EXPECT_EQ(sqlite3_get_autocommit(next.get()), 1);
    EXPECT_EQ(insertNetwork(next.get(), "33"), SQLITE_OK);
    EXPECT_EQ(networksIn(file, "33"), 1);
    DB_SetBusyTimeout(DB_BUSY_TIMEOUT_MS);
}

// Without a reachable folder nothing is kept: the open's code, every time,
// and the file again once the folder is back.
TEST_F(DbThreadConnectionTest, AnUnreachableFolderGivesTheOpenCode) {
    const std::string folder = DB_GetDataDirectory();
    {
        ThreadConnection connection;
        ASSERT_TRUE(connection.isOpen());
    }
    static const char unreachable[] = "/nonexistent-folder/";
    DB_SetDataDirectory(unreachable);
    for (int i = 0; i < 2; ++i) {
        ThreadConnection connection;
        EXPECT_FALSE(connection.isOpen());
        EXPECT_EQ(connection.openResult(), SQLITE_CANTOPEN);
    }
    static std::string restored;
    restored = folder;
    DB_SetDataDirectory(restored.c_str());
    ThreadConnection connection;
    ASSERT_TRUE(connection.isOpen());
    EXPECT_EQ(insertNetwork(connection.get(), "41"), SQLITE_OK);
}

} // namespace
