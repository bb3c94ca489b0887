#include "stick/db/db_check.h"

#include "runtime/sm_stored_file.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_datadir.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

constexpr char kWalSuffix[] = "-wal";
constexpr char kShmSuffix[] = "-shm";
constexpr size_t kMovedRoom = 1024;

bool exists(const std::string &path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool isDamage(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_IOERR ||
           code == SQLITE_FORMAT;
}

// What the open or quick_check found; empty when the file is sound or could
// not be looked at for another reason (busy, no memory): then it is kept.
// The connection only reads, so that nothing (a checkpoint of its log) is
// written into a damaged file before it is put aside.
std::string findDamage(const std::string &path) {
    sqlite3 *db = nullptr;
    tavello::db::UsePageCachePool();
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string damage;
    sqlite3_stmt *statement = nullptr;
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, static_cast<int>(DB_GetBusyTimeout()));
        code = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &statement, nullptr);
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        const unsigned char *verdict =
            code == SQLITE_ROW ? sqlite3_column_text(statement, 0) : nullptr;
        if (verdict != nullptr && std::string(reinterpret_cast<const char *>(verdict)) != "ok") {
            damage = reinterpret_cast<const char *>(verdict);
        }
    }
    if (damage.empty() && isDamage(code & 0xFF)) {
        damage = sqlite3_errstr(code);
    }
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return damage;
}

} // namespace

extern "C" int DB_SetAsideDamagedFile(void) {
    const char *directory = DB_GetDataDirectory();
    if (directory == nullptr) {
        return 0;
    }
    const std::string path = std::string(directory) + DB_FILE_NAME;
    if (!exists(path)) {
        return 0;
    }
    const std::string damage = findDamage(path);
    if (damage.empty()) {
        return 0;
    }
    char moved[kMovedRoom];
    if (SM_MoveDamagedFileAside(path.c_str(), moved, sizeof(moved)) != 1) {
        SM_ReportStoredFile("guide database %s is damaged (%s) and cannot be moved aside; the "
                            "guide may stay empty",
                            path.c_str(), damage.c_str());
        return -1;
    }
    // The log belongs to the damaged file: replayed into a fresh one it
    // would damage that too.
    if (exists(path + kWalSuffix)) {
        std::rename((path + kWalSuffix).c_str(), (std::string(moved) + kWalSuffix).c_str());
    }
    std::remove((path + kShmSuffix).c_str());
    SM_ReportStoredFile("guide database %s is damaged (%s); kept as %s, a fresh one is "
                        "created and the guide fills again from the broadcast",
                        path.c_str(), damage.c_str(), moved);
    return 1;
}
