#include "stick/db/db_kept_connection.h"

#include "stick/db/db_connection.h"
#include "stick/db/db_datadir.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavello::db {

namespace {

std::string databasePath() {
    const char *directory = DB_GetDataDirectory();
    return directory != nullptr ? std::string(directory) + DB_FILE_NAME : std::string();
}

// Idle connections beyond this many are closed: the guide's three section
// tasks and one reader beside them.
constexpr size_t kMostIdle = 4;

} // namespace

struct KeptDatabase {
    sqlite3 *db = nullptr;
    std::string path;
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements;

    KeptDatabase() = default;
    KeptDatabase(const KeptDatabase &) = delete;
    KeptDatabase &operator=(const KeptDatabase &) = delete;
    ~KeptDatabase() {
        statements.clear();
        DB_Close(db);
    }

    // Opens the file the data directory names now: null when it cannot be
    // opened.
    static std::unique_ptr<KeptDatabase> open(const std::string &path) {
        auto kept = std::make_unique<KeptDatabase>();
        kept->path = path;
        return DB_Open(DB_FILE_NAME, &kept->db) == SQLITE_OK ? std::move(kept) : nullptr;
    }

    // Still the file at the current path: SQLite compares the file it holds
    // with the one the path names now (gone or another file: moved).
    bool isAt(const std::string &currentPath) const {
        int moved = 1;
        return currentPath == path &&
               sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
               moved == 0;
    }

    void resetStatements() {
        for (auto &entry : statements) {
            entry.second->reset();
            sqlite3_clear_bindings(entry.second->handle());
        }
    }

    // Ends a transaction a failed operation left open, so that no idle
    // connection holds a read lock that keeps the log from being reused.
    void endTransaction() {
        if (sqlite3_get_autocommit(db) == 0) {
            execute(db, "rollback;");
        }
    }
};

namespace {

class IdlePool {
public:
    std::unique_ptr<KeptDatabase> take() {
        const std::lock_guard<std::mutex> guard(lock_);
        if (idle_.empty()) {
            return nullptr;
        }
        std::unique_ptr<KeptDatabase> kept = std::move(idle_.back());
        idle_.pop_back();
        return kept;
    }
    void give(std::unique_ptr<KeptDatabase> kept) {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            if (!closed_ && idle_.size() < kMostIdle) {
                idle_.push_back(std::move(kept));
                return;
            }
        }
        kept.reset();
    }
    // Closes the idle connections and, once the pool is closed, every
    // connection given back from then on.
    void closeIdle(bool closePool) {
        std::vector<std::unique_ptr<KeptDatabase>> closing;
        const std::lock_guard<std::mutex> guard(lock_);
        closed_ = closed_ || closePool;
        closing.swap(idle_);
    }

private:
    std::mutex lock_;
    std::vector<std::unique_ptr<KeptDatabase>> idle_;
    bool closed_ = false;
};

// Never destroyed, as the guide's tasks may still lease connections while
// the process ends; its connections are closed then: the last close writes
// the log back into the file and removes it, as when every operation
// closed its own connection.
IdlePool &idlePool() {
    static IdlePool *const pool = [] {
        std::atexit([] { idlePool().closeIdle(true); });
        return new IdlePool;
    }();
    return *pool;
}

} // namespace

void CloseIdleKeptConnections() {
    idlePool().closeIdle(false);
}

KeptConnection::KeptConnection() {
    const std::string path = databasePath();
    if (path.empty()) {
        return;
    }
    std::unique_ptr<KeptDatabase> kept = idlePool().take();
    if (kept != nullptr && !kept->isAt(path)) {
        kept.reset();
    }
    database_ = kept != nullptr ? std::move(kept) : KeptDatabase::open(path);
}

KeptConnection::~KeptConnection() {
    if (database_ == nullptr) {
        return;
    }
    database_->resetStatements();
    database_->endTransaction();
    idlePool().give(std::move(database_));
}

sqlite3 *KeptConnection::get() const {
    return database_ != nullptr ? database_->db : nullptr;
}

Statement *KeptConnection::statement(const std::string &sql) {
    if (database_ == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Statement> &statement = database_->statements[sql];
    if (statement != nullptr) {
        statement->reset();
        sqlite3_clear_bindings(statement->handle());
        return statement.get();
    }
    statement = std::make_unique<Statement>();
    if (statement->prepare(database_->db, sql) != SQLITE_OK) {
        database_->statements.erase(sql);
        return nullptr;
    }
    return statement.get();
}

void KeptConnection::resetStatements() {
    if (database_ != nullptr) {
        database_->resetStatements();
    }
}

} // namespace tavello::db
