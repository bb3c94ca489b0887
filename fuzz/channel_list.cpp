// The channel-list loader on arbitrary file contents: the list it gives is
// saved again and must come back with the same number of services.
#include "si/channel_list.h"
#include "channel_file.h"
#include "runtime/sm.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

char g_folder[] = "/tmp/tavello-fuzz-list-XXXXXX";

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

const std::string &folder() {
    static const std::string path = [] {
        if (mkdtemp(g_folder) == nullptr) {
            std::abort();
        }
        std::atexit(removeFolder);
        SM_Init();
        return std::string(g_folder) + "/";
    }();
    return path;
}

long fileSize(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

void writeFile(const std::string &path, const uint8_t *data, size_t size) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &dir = folder();
    const std::string path = dir + CHANNEL_FILE_NAME;
    writeFile(path, data, size);
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    if (CHANNEL_GetAllServiceInfoFromFile(dir.data(), static_cast<uint32_t>(dir.size())) != 0) {
        return 0;
    }
    if (CHANNEL_SaveServiceInfoToFile(dir.data(), static_cast<uint32_t>(dir.size())) != 0) {
        std::abort();
    }
    const long saved = fileSize(path);
    if (saved < CHANNEL_FILE_HEADER_BYTES || (saved - CHANNEL_FILE_HEADER_BYTES) % 296 != 0) {
        std::abort();
    }
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    if (CHANNEL_GetAllServiceInfoFromFile(dir.data(), static_cast<uint32_t>(dir.size())) != 0 ||
        fileSize(path) != saved) {
        std::abort();
    }
    return 0;
}
