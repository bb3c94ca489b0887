// Connections to "TavelloTVTS.db" that stay open between operations, for
// the look-ups that run many times a second: the guide reads the stored
// version of every event of every repeated section. Opening a connection
// reads and parses the schema and maps the log's index, and the close
// unmaps it again; a kept connection does that once and keeps its prepared
// statements.
// See docs/decisions/0026-kept-guide-connections.md.
#ifndef TAVELLO_STICK_DB_KEPT_CONNECTION_H
#define TAVELLO_STICK_DB_KEPT_CONNECTION_H

#include "stick/db/db_statement.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace tavello::db {

struct KeptDatabase;

// One kept connection for the length of one operation. Idle connections
// wait in a pool of the process; a lease takes one, or opens one when none
// is idle, and gives it back at its end with its statements reset. A
// connection is opened afresh when the data directory changed or the file
// at its path is no longer the one it opened (removed or replaced), so no
// look-up reads a file that has gone. (SQLite's close of a connection to a
// moved file writes nothing back and removes no file by its name.)
class KeptConnection {
public:
    KeptConnection();
    ~KeptConnection();
    KeptConnection(const KeptConnection &) = delete;
    KeptConnection &operator=(const KeptConnection &) = delete;

    bool isOpen() const { return database_ != nullptr; }
    sqlite3 *get() const;
    // The statement of this text, prepared on the connection's first use of
    // it and reused after, reset and without values; null when it cannot be
    // prepared.
    Statement *statement(const std::string &sql);
    // Resets every statement of the connection, so that none still reads
    // (as before a "commit;"); the lease's end does it too.
    void resetStatements();

private:
    std::unique_ptr<KeptDatabase> database_;
};

// Closes the connections that wait in the pool; the next lease opens one
// afresh. An open connection in WAL mode holds a shared lock on the file,
// so nothing else can take the file to itself while one is kept (a test
// that locks the file to see the guide meet a busy file closes them first).
void CloseIdleKeptConnections();

} // namespace tavello::db

#endif
