/*
 * Finds the newest folder, by name, whose channel list passes CHANNEL_CheckServiceInfoFile. The
 * subfolders are tried in descending name order until one passes, and the failures on the way are
 * collected. They are reported only after the search, because each report also names the list used
 * in their place.
 */
#include "si/channel_list_folders.h"

#include "channel_file.h"
#include "runtime/sm_stored_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kDamageRoom = 256;
constexpr char kUnfinishedSave[] = CHANNEL_FILE_NAME ".tmp";

// Folder names, newest first.
std::vector<std::string> folderNames(const std::string &listsFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a lists folder that is missing or cannot be opened yields no entries
    // instead of an exception, and the search then finds nothing.
    for (const auto &entry : fs::directory_iterator(listsFolder, error)) {
        if (entry.is_directory(error)) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Descending text order, not numeric: "9" comes before "10". Names must therefore sort as text
    // in the order of their age.
    std::sort(names.rbegin(), names.rend());
    return names;
}

// What is wrong with a folder whose list cannot be loaded.
std::string whatIsWrong(const std::string &folder, const char *damage) {
    const std::string file = folder + CHANNEL_FILE_NAME;
    std::error_code error;
    // The damage text counts only when the list file exists; otherwise the message tells an
    // unfinished save from an empty folder.
    if (fs::exists(file, error)) {
        return "channel list " + file + " is damaged (" + damage + ")";
    }
    if (fs::exists(folder + kUnfinishedSave, error)) {
        return "channel list folder " + folder + " holds no list (only " + kUnfinishedSave +
               ", a save that did not finish)";
    }
    return "channel list folder " + folder + " holds no list";
}

} // namespace

extern "C" uint32_t CHANNEL_FindNewestReadableListFolder(const char *listsFolder, char *out,
                                                         uint32_t room) {
    if (listsFolder == nullptr || out == nullptr || room == 0) {
        return 0;
    }
    out[0] = '\0';
    std::vector<std::string> skipped;
    std::string chosen;
    for (const std::string &name : folderNames(listsFolder)) {
        // Nothing is put between the two parts, so listsFolder must already end with a separator.
        const std::string folder = listsFolder + name + "/";
        char damage[kDamageRoom];
        if (CHANNEL_CheckServiceInfoFile(folder.data(), static_cast<uint32_t>(folder.size()),
                                         damage, sizeof(damage)) == 0) {
            chosen = folder;
            break;
        }
        skipped.push_back(whatIsWrong(folder, damage));
    }
    const std::string instead = chosen.empty() ? "no older list can be read" : "using " + chosen;
    for (const std::string &report : skipped) {
        SM_ReportStoredFile("%s; left as it is, %s", report.c_str(), instead.c_str());
    }
    // The terminator needs a byte too: a path of 20 bytes needs a room of 21. A path that does not
    // fit returns 0 with out empty, after the reports have gone out.
    if (chosen.empty() || chosen.size() >= room) {
        return 0;
    }
    std::snprintf(out, room, "%s", chosen.c_str());
    return static_cast<uint32_t>(chosen.size());
}
