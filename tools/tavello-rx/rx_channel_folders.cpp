#include "rx_channel_folders.h"

#include "osal.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tavello::rx {

namespace {

constexpr char kChannelListFolder[] = "ChannelList/";

} // namespace

std::string newestChannelListFolder(const std::string &dataFolder) {
    std::error_code error;
    std::string newest;
    for (const auto &entry :
         std::filesystem::directory_iterator(dataFolder + kChannelListFolder, error)) {
        // The names are date and time with fixed widths: the newest sorts last.
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(error) && name > newest) {
            newest = name;
        }
    }
    return newest.empty() ? std::string() : dataFolder + kChannelListFolder + newest + "/";
}

std::string newChannelListFolder(const std::string &dataFolder) {
    OSAL_LocalTime now{};
    OSAL_GetLocalTime(&now);
    char name[32];
    std::snprintf(name, sizeof(name), "%04d-%02d-%02d_%02d-%02d-%02d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    const std::string folder = dataFolder + kChannelListFolder + name + "/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return error ? std::string() : folder;
}

} // namespace tavello::rx
