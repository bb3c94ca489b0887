// The data folder handed over by the user interface and the paths of the
// files the receiver keeps in it.
#include "runtime/sm_datadir.h"

#include "runtime/sm_utf8.h"

#include <atomic>
#include <cstring>

namespace {

constexpr size_t kFolderMax = 512;

// Kept by reference: the user interface owns the text for the whole run.
std::atomic<const char *> dataDirectory{nullptr};

// Joins folder and name into work (SM_DATA_PATH_MAX bytes, zero-terminated);
// false when something is missing or the joined text would not fit.
bool joinDataPath(const char *name, char *work) {
    const char *folder = dataDirectory.load(std::memory_order_acquire);
    if (folder == nullptr || name == nullptr) {
        return false;
    }
    size_t folderLength = std::strlen(folder);
    size_t nameLength = std::strlen(name);
    if (folderLength > kFolderMax || folderLength + nameLength + 1 > SM_DATA_PATH_MAX) {
        return false;
    }
    std::memcpy(work, folder, folderLength);
    std::memcpy(work + folderLength, name, nameLength + 1);
    return true;
}

} // namespace

extern "C" {

int SM_SetDataDirectory(const char *utf8Folder) {
    if (utf8Folder != nullptr) {
        dataDirectory.store(utf8Folder, std::memory_order_release);
    }
    return 1;
}

const char *SM_GetDataDirectory(void) {
    return dataDirectory.load(std::memory_order_acquire);
}

int SM_GetDataFilePath(const char *name, uint16_t *out, uint32_t outSize) {
    if (out == nullptr) {
        return 0;
    }
    std::memset(out, 0, outSize);
    char work[SM_DATA_PATH_MAX];
    constexpr uint32_t kTerminatorBytes = sizeof(uint16_t);
    if (outSize < kTerminatorBytes || !joinDataPath(name, work)) {
        return 0;
    }
    // The last two bytes stay zero: the terminator.
    if (SM_Utf8ToUtf16(work, reinterpret_cast<uint8_t *>(out), outSize - kTerminatorBytes) <= 0) {
        // No half-converted path for a caller that ignores the result.
        std::memset(out, 0, outSize);
        return 0;
    }
    return 1;
}

int SM_GetDataFilePathUtf8(const char *name, char *out, uint32_t outSize) {
    if (out == nullptr) {
        return 0;
    }
    std::memset(out, 0, outSize);
    char work[SM_DATA_PATH_MAX];
    if (!joinDataPath(name, work)) {
        return 0;
    }
    size_t size = std::strlen(work) + 1;
    if (size > outSize) {
        return 0;
    }
    std::memcpy(out, work, size);
    return 1;
}

} // extern "C"
