#include "stick/db/db_thread_connection.h"

#include "stick/db/db_connection.h"
#include "stick/db/db_datadir.h"

#include <string>

namespace tavello::db {

namespace {

// The connection a thread keeps, with the path it was opened on.
struct KeptConnection {
    sqlite3 *db = nullptr;
    std::string path;
    bool inUse = false;

    KeptConnection() = default;
    KeptConnection(const KeptConnection &) = delete;
    KeptConnection &operator=(const KeptConnection &) = delete;
    ~KeptConnection() { drop(); }

    void drop() {
        DB_Close(db);
        db = nullptr;
        path.clear();
    }
};

thread_local KeptConnection kept;

std::string currentPath() {
    const char *directory = DB_GetDataDirectory();
    return directory != nullptr ? std::string(directory) + DB_FILE_NAME : std::string();
}

// Whether the kept connection still names the current file. SQLite compares
// the file at the path with the one it has open; a file put aside or
// created anew counts as moved.
bool stillCurrent(const KeptConnection &connection, const std::string &path) {
    if (connection.db == nullptr || path.empty() || connection.path != path) {
        return false;
    }
    int moved = 1;
    return sqlite3_file_control(connection.db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) ==
               SQLITE_OK &&
           moved == 0;
}

} // namespace

ThreadConnection::ThreadConnection() {
    if (kept.inUse) {
        openResult_ = DB_Open(DB_FILE_NAME, &db_);
        return;
    }
    const std::string path = currentPath();
    if (stillCurrent(kept, path)) {
        // A test may have shortened the wait since the connection was opened.
        sqlite3_busy_timeout(kept.db, static_cast<int>(DB_GetBusyTimeout()));
        openResult_ = SQLITE_OK;
    } else {
        kept.drop();
        sqlite3 *db = nullptr;
        openResult_ = DB_Open(DB_FILE_NAME, &db);
        if (openResult_ != SQLITE_OK) {
            DB_Close(db);
            return;
        }
        kept.db = db;
        kept.path = path;
    }
    kept.inUse = true;
    borrowed_ = true;
    db_ = kept.db;
}

ThreadConnection::~ThreadConnection() {
    if (!borrowed_) {
        DB_Close(db_);
        return;
    }
    // An operation that failed inside its transaction must not leave the
    // next one of the thread inside it, holding the file for itself.
    if (sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "rollback;", nullptr, nullptr, nullptr);
    }
    // A statement left unfinished would keep a read of the file open.
    if (sqlite3_next_stmt(db_, nullptr) != nullptr || sqlite3_get_autocommit(db_) == 0) {
        kept.drop();
    }
    kept.inUse = false;
}

} // namespace tavello::db
