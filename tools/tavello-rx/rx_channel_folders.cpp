/*
 * Finds the saved channel list to load at start and creates the folder for a new one. Both
 * functions append directly to dataFolder, which must therefore end in "/".
 */
#include "rx_channel_folders.h"

#include "osal.h"
#include "si/channel_list_folders.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tavello::rx {

namespace {

constexpr char kChannelListFolder[] = "ChannelList/";
constexpr uint32_t kFolderRoom = 4096;

} // namespace

std::string startChannelListFolder(const std::string &dataFolder) {
    const std::string lists = dataFolder + kChannelListFolder;
    std::vector<char> folder(kFolderRoom);
    const uint32_t length =
        CHANNEL_FindNewestReadableListFolder(lists.c_str(), folder.data(), kFolderRoom);
    // The returned length sets the size of the text, so a length of 0 gives the empty result.
    return std::string(folder.data(), length);
}

std::string newChannelListFolder(const std::string &dataFolder) {
    OSAL_LocalTime now{};
    OSAL_GetLocalTime(&now);
    char name[32];
    // Zero-padded fields from year to second make names sort by time; with a four-digit year they
    // take 19 characters.
    std::snprintf(name, sizeof(name), "%04d-%02d-%02d_%02d-%02d-%02d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    const std::string folder = dataFolder + kChannelListFolder + name + "/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return error ? std::string() : folder;
}

} // namespace tavello::rx
