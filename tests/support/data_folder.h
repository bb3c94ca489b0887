// The data folder of a test process: what the user interface does at start
// before the receiver part runs, done once per process in a temporary folder.
#ifndef TAVELLO_TEST_SUPPORT_DATA_FOLDER_H
#define TAVELLO_TEST_SUPPORT_DATA_FOLDER_H

#include <gtest/gtest.h>

#include <string>

namespace tavello::test {

// Name of the database folder inside the data folder.
inline constexpr char kDatabaseFolderName[] = "SqliteDateBase";

// Creates a temporary data folder with "SqliteDateBase" in it and hands the
// folder text (ending in "/") to SM_SetDataDirectory and the text followed by
// "SqliteDateBase/" to DB_SetDataDirectory. Later calls return the same text.
// The folder is removed when the process ends.
const char *InstallDataFolder();

// Path of a file in the installed data folder.
std::string DataFilePath(const std::string &name);

// A fixture whose tests run with the data folder installed.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    const char *dataFolder() const { return dataFolder_; }
    std::string dataFile(const std::string &name) const { return DataFilePath(name); }

private:
    const char *dataFolder_ = nullptr;
};

} // namespace tavello::test

#endif
