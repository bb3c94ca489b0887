/*
 * Picks the receiver's data folder, creates it together with the database folder inside, and hands
 * both paths over as pointers into two strings that must stay unchanged while the receiver uses
 * them.
 */
#include "rx_data_folder.h"

#include "runtime/sm_datadir.h"
#include "stick/db/db_datadir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tavello::rx {

namespace {

// Both texts are kept by reference by the receiver: they live for the run.
std::string g_dataFolder;
std::string g_databaseFolder;

std::string defaultFolder() {
    const char *xdg = std::getenv("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME counts as unset; without HOME the path starts at the working
    // directory.
    if (xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/tavello-rx";
    }
    const char *home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/tavello-rx";
}

} // namespace

bool installDataFolder(const std::string &folder) {
    std::string text = folder.empty() ? defaultFolder() : folder;
    if (text.back() != '/') {
        text += '/';
    }
    std::error_code error;
    std::filesystem::create_directories(text + "SqliteDateBase", error);
    if (error) {
        return false;
    }
    // The strings are set only after the folders exist, so a failed call leaves the earlier paths
    // in place.
    g_dataFolder = text;
    g_databaseFolder = text + "SqliteDateBase/";
    SM_SetDataDirectory(g_dataFolder.c_str());
    DB_SetDataDirectory(g_databaseFolder.c_str());
    return true;
}

const std::string &dataFolder() {
    return g_dataFolder;
}

} // namespace tavello::rx
