// Connections to the receiver's database file "TavelloTVTS.db" in the data
// directory. Every operation opens its own connection and closes it again,
// but for the guide's frequent look-ups (db_kept_connection.h).
#ifndef TAVELLO_STICK_DB_CONNECTION_H
#define TAVELLO_STICK_DB_CONNECTION_H

#include <sqlite3.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DB_FILE_NAME "TavelloTVTS.db"
#define DB_PATH_MAX 255
#define DB_BUSY_TIMEOUT_MS 5000u

// Opens the data directory + fileName. Returns SQLite's open result; *db is
// set even when the open fails and must still be closed. Without a data
// directory, or when the path passes DB_PATH_MAX characters, the result is
// SQLITE_CANTOPEN with *db null and no file is created. -1 for a null
// argument.
int DB_Open(const char *fileName, sqlite3 **db);
int DB_Close(sqlite3 *db);

// How long a statement waits for a busy file before it fails with
// SQLITE_BUSY; DB_BUSY_TIMEOUT_MS unless a test shortens it.
void DB_SetBusyTimeout(uint32_t ms);
uint32_t DB_GetBusyTimeout(void);

#ifdef __cplusplus
}

namespace tavello::db {

// Called before a connection is opened: the first call, made before SQLite
// is initialised, gives SQLite's page caches a pool that stays mapped for
// the process. Every operation opens a connection whose cache starts
// empty, and without the pool each page it reads lands in memory freshly
// taken from the system and given back at the close. Pages of another
// size, or more pages than the pool holds, come from the heap as before.
void UsePageCachePool();

// One connection to "TavelloTVTS.db" for the length of one operation.
class Connection {
public:
    Connection() { openResult_ = DB_Open(DB_FILE_NAME, &db_); }
    ~Connection() { DB_Close(db_); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool isOpen() const { return openResult_ == SQLITE_OK; }
    int openResult() const { return openResult_; }
    sqlite3 *get() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
    int openResult_;
};

} // namespace tavello::db
#endif

#endif
