// The database folder text, kept by reference for the whole run.
#include "stick/db/db_datadir.h"

#include <atomic>

namespace {

std::atomic<const char *> databaseFolder{nullptr};

} // namespace

extern "C" {

int DB_SetDataDirectory(const char *utf8Folder) {
    if (utf8Folder != nullptr) {
        databaseFolder.store(utf8Folder, std::memory_order_release);
    }
    return 0;
}

const char *DB_GetDataDirectory(void) {
    return databaseFolder.load(std::memory_order_acquire);
}

} // extern "C"
