// The calling thread's own connection to "TavelloTVTS.db", kept open from
// one operation to the next. The guide runs thousands of small operations
// a minute (a look-up per event, a write per section, the queries of the
// guide page); opening the file for each of them read the schema again,
// built a fresh page cache and, as the last connection closed, checkpointed
// and deleted the write-ahead log, which cost more than the work itself.
//
// A kept connection is only ever used by the thread that opened it, as
// every connection is. It is opened again when the data directory changes
// or the file at its path is no longer the one it opened (removed, moved
// aside as damaged, created anew). Each operation still leaves it outside
// any transaction, so other connections see the file as before.
#ifndef TAVELLO_STICK_DB_THREAD_CONNECTION_H
#define TAVELLO_STICK_DB_THREAD_CONNECTION_H

#include <sqlite3.h>

namespace tavello::db {

// The thread's connection for the length of one operation. An operation
// started inside another one on the same thread gets a connection of its
// own, closed at its end.
class ThreadConnection {
public:
    ThreadConnection();
    ~ThreadConnection();
    ThreadConnection(const ThreadConnection &) = delete;
    ThreadConnection &operator=(const ThreadConnection &) = delete;

    bool isOpen() const { return openResult_ == SQLITE_OK; }
    int openResult() const { return openResult_; }
    sqlite3 *get() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
    int openResult_ = SQLITE_CANTOPEN;
    bool borrowed_ = false; // the thread's kept connection, not one of its own
};

} // namespace tavello::db

#endif
