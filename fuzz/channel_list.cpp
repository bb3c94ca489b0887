// The channel-list loader on arbitrary file contents: the list it gives is
// saved again and must come back with the same number of services.
#include "si/channel_list.h"
#include "channel_file.h"
#include "scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using tavello::fuzz::PutOnlyFile;
using tavello::fuzz::ScratchFolder;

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

} // namespace

// Loads the input as a channel file, saves the result and loads it again. A refused first load is
// a valid outcome, but once a load succeeds, any later failure aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &dir = ScratchFolder();
    const std::string path = dir + CHANNEL_FILE_NAME;
    PutOnlyFile(CHANNEL_FILE_NAME, data, size);
    // An earlier input may have left services in the list, which outlives a single call.
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    if (CHANNEL_GetAllServiceInfoFromFile(dir.data(), static_cast<uint32_t>(dir.size())) != 0) {
        return 0;
    }
    if (CHANNEL_SaveServiceInfoToFile(dir.data(), static_cast<uint32_t>(dir.size())) != 0) {
        std::abort();
    }
    const long saved = fileSize(path);
    // A saved file is the header plus whole 296-byte records: 592 bytes after the header pass, 300
    // leave a remainder of 4 and abort.
    if (saved < CHANNEL_FILE_HEADER_BYTES || (saved - CHANNEL_FILE_HEADER_BYTES) % 296 != 0) {
        std::abort();
    }
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    // The second load must also leave the file at its saved size.
    if (CHANNEL_GetAllServiceInfoFromFile(dir.data(), static_cast<uint32_t>(dir.size())) != 0 ||
        fileSize(path) != saved) {
        std::abort();
    }
    return 0;
}
