// Temporary data folder of a test process, handed over like the user
// interface hands over the per-user data folder.
#include "data_folder.h"

#include "runtime/sm_datadir.h"
#include "stick/db/db_datadir.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

namespace tavello::test {

namespace {

namespace fs = std::filesystem;

constexpr size_t kFolderTextMax = 1024;

// The receiver keeps both texts by reference: they live until the process
// ends and are never destroyed.
char dataFolderText[kFolderTextMax];
char databaseFolderText[kFolderTextMax];

void copyText(const std::string &text, char *out) {
    if (text.size() >= kFolderTextMax) {
        throw std::runtime_error("temporary folder path too long: " + text);
    }
    text.copy(out, text.size());
    out[text.size()] = '\0';
}

void removeDataFolder() {
    std::error_code ignored;
    fs::remove_all(fs::path(dataFolderText), ignored);
}

std::string makeTemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavello-data-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary data folder from " + pattern);
    }
    return pattern;
}

void installOnce() {
    std::string folder = makeTemporaryFolder();
    fs::create_directory(fs::path(folder) / kDatabaseFolderName);
    copyText(folder + "/", dataFolderText);
    copyText(folder + "/" + kDatabaseFolderName + "/", databaseFolderText);
    std::atexit(removeDataFolder);
    SM_SetDataDirectory(dataFolderText);
    DB_SetDataDirectory(databaseFolderText);
}

} // namespace

const char *InstallDataFolder() {
    static std::once_flag once;
    std::call_once(once, installOnce);
    return dataFolderText;
}

std::string DataFilePath(const std::string &name) {
    return InstallDataFolder() + name;
}

void DataFolderTest::SetUp() {
    dataFolder_ = InstallDataFolder();
}

} // namespace tavello::test
