// The hand-over of the data folder and the database folder at start.
#include "data_folder.h"

#include "runtime/sm_datadir.h"
#include "stick/db/db_datadir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Checks that the fixture's data folder reaches both the runtime and the database layer, the
// latter with a subfolder appended, and that the database setter keeps the pointer it is given.
class DataFolderHandOver : public tavello::test::DataFolderTest {};

TEST_F(DataFolderHandOver, BothFoldersAreHandedOverByReference) {
    const std::string folder = dataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ('/', folder.back());
    EXPECT_EQ(dataFolder(), SM_GetDataDirectory());
    EXPECT_EQ(folder + "SqliteDateBase/", DB_GetDataDirectory());
    EXPECT_TRUE(std::filesystem::is_directory(folder + "SqliteDateBase"));

    const char *kept = DB_GetDataDirectory();
    EXPECT_EQ(0, DB_SetDataDirectory(nullptr));
    EXPECT_EQ(kept, DB_GetDataDirectory());
    // Static because the setter keeps this very pointer: the comparison below is of addresses, not
    // text.
    static const char other[] = "/elsewhere/";
    EXPECT_EQ(0, DB_SetDataDirectory(other));
    EXPECT_EQ(other, DB_GetDataDirectory());
}

} // namespace
