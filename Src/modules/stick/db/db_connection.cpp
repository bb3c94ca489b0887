// Connections to the database file: the folder it is in, how it is opened,
// and how long a statement waits for it while it is busy.
#include "stick/db/db_connection.h"

#include "stick/db/db_datadir.h"

#include <atomic>
#include <string>

namespace {

// The database folder text, kept by reference for the whole run.
std::atomic<const char *> databaseFolder{nullptr};
std::atomic<uint32_t> busyTimeoutMs{DB_BUSY_TIMEOUT_MS};

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
static_assert(kOpenFlags == 0x8006, "read-write, create and no-mutex");

// Error texts of the connection settings are of no use to the caller.
void execIgnoringErrors(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    sqlite3_exec(db, sql, nullptr, nullptr, &error);
    sqlite3_free(error);
}

} // namespace

namespace tavello::db {

void UsePageCachePool() {
    static const bool configured = [] {
        // Room for two connections' caches at SQLite's default cache size
        // (2000 KiB each) with the default page size.
        constexpr int kPageSize = 4096;
        constexpr int kPages = 1024;
        int headerBytes = 0;
        if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &headerBytes) != SQLITE_OK) {
            return false;
        }
        const int slotBytes = kPageSize + headerBytes;
        // Kept for the whole process, as SQLite requires.
        static char *const pool = new char[static_cast<size_t>(slotBytes) * kPages];
        return sqlite3_config(SQLITE_CONFIG_PAGECACHE, pool, slotBytes, kPages) == SQLITE_OK;
    }();
    (void)configured;
}

} // namespace tavello::db

extern "C" int DB_SetDataDirectory(const char *utf8Folder) {
    if (utf8Folder != nullptr) {
        databaseFolder.store(utf8Folder, std::memory_order_release);
    }
    return 0;
}

extern "C" const char *DB_GetDataDirectory(void) {
    return databaseFolder.load(std::memory_order_acquire);
}

extern "C" int DB_Open(const char *fileName, sqlite3 **db) {
    if (fileName == nullptr || db == nullptr) {
        return -1;
    }
    *db = nullptr;
    const char *directory = DB_GetDataDirectory();
    if (directory == nullptr) {
        return SQLITE_CANTOPEN;
    }
    const std::string path = std::string(directory) + fileName;
    if (path.size() > DB_PATH_MAX) {
        return SQLITE_CANTOPEN;
    }
    tavello::db::UsePageCachePool();
    const int result = sqlite3_open_v2(path.c_str(), db, kOpenFlags, nullptr);
    if (result != SQLITE_OK) {
        return result;
    }
    sqlite3_busy_timeout(*db, static_cast<int>(DB_GetBusyTimeout()));
    execIgnoringErrors(*db, "PRAGMA journal_mode=WAL;");
    execIgnoringErrors(*db, "PRAGMA synchronous = OFF;");
    return SQLITE_OK;
}

extern "C" int DB_Close(sqlite3 *db) {
    return sqlite3_close_v2(db);
}

extern "C" void DB_SetBusyTimeout(uint32_t ms) {
    busyTimeoutMs.store(ms);
}

extern "C" uint32_t DB_GetBusyTimeout(void) {
    return busyTimeoutMs.load();
}
