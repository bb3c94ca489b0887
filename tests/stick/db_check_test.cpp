// The database file's check at start: a file SQLite cannot read or whose
// quick_check fails is kept aside under a dated name with its log, reported,
// and replaced by a fresh file with the whole schema.
#include "data_folder.h"
#include "guide_db_file.h"
#include "stored_file_notices.h"

#include "stick/db/db_check.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_create.h"
#include "stick/db/db_operations.h"
#include "stick/db/db_schema.h"
#include "streamkit/si_table_builder.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using tavello::streamkit::Bytes;
using tavello::test::GuideDbFile;
using tavello::test::GuideDbPath;
using tavello::test::StoredFileNotices;

// Replaces the whole file. Without bytes it still creates the file, with size 0, which one of the
// tests needs.
void writeBytes(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The copies kept beside the file: name suffix (after the date) and bytes.
std::vector<std::pair<std::string, Bytes>> keptCopies() {
    std::vector<std::pair<std::string, Bytes>> copies;
    const fs::path folder = fs::path(GuideDbPath()).parent_path();
    const std::string prefix = std::string(DB_FILE_NAME) + ".damaged-";
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            // The sample date is used for its length alone, 19 characters. What follows them in a
            // name is the suffix, such as "-wal", or nothing for the database itself.
            const size_t dated = prefix.size() + std::string("2026-12-12_21-30-00").size();
            // Limits the start to the length of the name, as substr() throws when it starts beyond
            // the end.
            copies.emplace_back(name.substr(std::min(dated, name.size())),
                                tavello::streamkit::ReadFileBytes(entry.path().string()));
        }
    }
    // A folder is listed in no fixed order. Sorted by suffix, the database with its empty suffix
    // comes before "-wal", and the tests can use fixed places.
    std::sort(copies.begin(), copies.end());
    return copies;
}

// Empties the folder of the database, logs and kept copies included. A log left from an earlier
// file would otherwise lie beside the next one.
void removeAll() {
    const fs::path folder = fs::path(GuideDbPath()).parent_path();
    for (const auto &entry : fs::directory_iterator(folder)) {
        fs::remove(entry.path());
    }
}

// A guide database of several pages, closed and checkpointed: its bytes.
Bytes soundFile() {
    removeAll();
    EXPECT_EQ(DB_CreateAllTables(), 0);
    {
        // The block ends the connection before the file is read, so that rows still in the
        // write-ahead log reach the main file and its bytes are complete on their own.
        GuideDbFile file;
        // 400 names of 200 characters are 80,000 bytes, well above the 20,000 the damage test asks
        // for, so half of the file still holds several pages.
        for (int i = 0; i < 400; ++i) {
            const std::string row = "INSERT INTO eit_Schedule_short_event_table(event_id, "
                                    "event_name) VALUES('" +
                                    std::to_string(i) + "', '" + std::string(200, 'n') + "');";
            EXPECT_EQ(file.exec(row), SQLITE_OK);
        }
    }
    Bytes bytes = tavello::streamkit::ReadFileBytes(GuideDbPath());
    removeAll();
    return bytes;
}

class DbCheckTest : public tavello::test::DataFolderTest {};

TEST_F(DbCheckTest, ADamagedFileIsKeptAsideAndAFreshOneHoldsTheSchema) {
    const Bytes sound = soundFile();
    ASSERT_GT(sound.size(), 20000u);
    Bytes noise(sound.size());
    // Computed from the position, so the noise is the same in each run and a failure can be
    // repeated.
    for (size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    }
    Bytes headerZeroed = sound;
    // The first 100 bytes of an SQLite file are its header. The pages behind it stay intact, yet
    // without it SQLite does not take the file for a database.
    std::fill(headerZeroed.begin(), headerZeroed.begin() + 100, 0);
    struct Case {
        const char *name;
        Bytes file;
    };
    const Case cases[] = {
        {"random bytes", noise},
        {"cut in half", Bytes(sound.begin(), sound.begin() + sound.size() / 2)},
        {"header zeroed", headerZeroed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        removeAll();
        writeBytes(GuideDbPath(), c.file);
        // A log beside the damaged file has to be moved with it: it belongs to the old file and
        // must not meet the fresh one.
        writeBytes(GuideDbPath() + "-wal", Bytes(64, 0x5A));
        StoredFileNotices notices;
        // 1 means that a file was set aside, 0 that there was no reason to.
        EXPECT_EQ(DB_SetAsideDamagedFile(), 1);
        EXPECT_EQ(notices.count({"guide database " + GuideDbPath() + " is damaged (",
                                 "kept as " + GuideDbPath() + ".damaged-",
                                 "a fresh one is created and the guide fills again"}),
                  1u)
            << ::testing::PrintToString(notices.lines());
        const auto copies = keptCopies();
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies[0].first, "");
        // Compared inside EXPECT_TRUE, so that a failure prints the short text and not two files
        // of many thousand bytes.
        EXPECT_TRUE(copies[0].second == c.file) << "the damaged file is kept whole";
        EXPECT_EQ(copies[1].first, "-wal");
        // The check only frees the name; the fresh file appears with the creation of the tables
        // below.
        EXPECT_FALSE(fs::exists(GuideDbPath()));

        ASSERT_EQ(DB_CreateAllTables(), 0);
        GuideDbFile file;
        EXPECT_EQ(file.rows("PRAGMA quick_check").at(0).at(0), "ok");
        // The genre table gets its 85 rows when it is created, while the event table starts empty:
        // nothing is taken over from the damaged file.
        EXPECT_EQ(file.count(DB_TABLE_GENRE), 85);
        EXPECT_EQ(file.count(DB_TABLE_SCH_SHORT_EVENT), 0);
    }
}

TEST_F(DbCheckTest, ASoundEmptyOrMissingFileIsKept) {
    const Bytes sound = soundFile();
    StoredFileNotices notices;
    EXPECT_EQ(DB_SetAsideDamagedFile(), 0) << "no file";
    writeBytes(GuideDbPath(), sound);
    EXPECT_EQ(DB_SetAsideDamagedFile(), 0);
    {
        // Closed again at the end of the block, so that no connection is open when the file is
        // overwritten below.
        GuideDbFile file;
        // The 400 rows are still there, so the check left the contents alone as well as the name.
        EXPECT_EQ(file.count(DB_TABLE_SCH_SHORT_EVENT), 400);
    }
    writeBytes(GuideDbPath(), {});
    EXPECT_EQ(DB_SetAsideDamagedFile(), 0) << "an empty file is an empty database";
    EXPECT_TRUE(keptCopies().empty());
    EXPECT_TRUE(notices.lines().empty());
}

} // namespace
