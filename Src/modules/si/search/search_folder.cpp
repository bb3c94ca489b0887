/*
 * Keeps one folder string for the whole process behind a mutex; the callback form holds the lock
 * while its caller works, so the folder cannot change under a longer task.
 */
#include "search_folder.h"

#include <cstring>

namespace tavello::search {

void RememberedFolder::remember(const char *folder, uint32_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    folder_.assign(folder, length);
}

int RememberedFolder::copyTo(char *out, uint32_t size, uint32_t *length) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (folder_.empty() || out == nullptr || length == nullptr || folder_.size() > size) {
        return -1;
    }
    std::memcpy(out, folder_.data(), folder_.size());
    // A folder of exactly size bytes fits but goes out without a terminator, so callers must go by
    // *length.
    if (folder_.size() < size) {
        out[folder_.size()] = '\0';
    }
    *length = static_cast<uint32_t>(folder_.size());
    return 0;
}

void RememberedFolder::withFolder(const std::function<void(const std::string &)> &work) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!folder_.empty()) {
        // The mutex is not recursive: work must not call back into this object.
        work(folder_);
    }
}

// Never destroyed: the scan task may use it while the process ends.
RememberedFolder &rememberedFolder() {
    static RememberedFolder &folder = *new RememberedFolder;
    return folder;
}

} // namespace tavello::search
