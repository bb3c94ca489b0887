// Prepared statements with bound values, busy waits and a bounded number of
// prepare attempts: the one way the database layer and the guide run SQL.
#ifndef TAVELLO_STICK_DB_STATEMENT_H
#define TAVELLO_STICK_DB_STATEMENT_H

#include "stick/db/db_records.h"

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tavello::db {

constexpr int kPrepareAttempts = 3;

// The value of one '?' of a statement: a text with its byte count, or an
// integer where the statement compares numbers.
struct BoundValue {
    const char *text = nullptr;
    size_t length = 0;
    int64_t integer = 0;
    bool isInteger = false;

    static BoundValue ofText(const char *text, size_t length);
    static BoundValue ofText(const char *text);
    static BoundValue ofPair(const DB_FieldPair &pair);
    static BoundValue ofInteger(int64_t value);
};

class Statement {
public:
    Statement() = default;
    ~Statement() { finalize(); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // A failing prepare is tried again, kPrepareAttempts times in all.
    int prepare(sqlite3 *db, const std::string &sql);
    // Binds values to the parameters from firstIndex on; the statement keeps
    // copies.
    int bind(const BoundValue *values, size_t count, int firstIndex = 1);
    int bind(const std::vector<BoundValue> &values) { return bind(values.data(), values.size()); }
    int bind(std::initializer_list<BoundValue> values, int firstIndex = 1) {
        return bind(values.begin(), values.size(), firstIndex);
    }
    // One step; while the file is busy the step is repeated after 1 ms
    // sleeps until the busy bound has passed, then SQLITE_BUSY is returned.
    int step();
    void reset();
    void finalize();
    sqlite3_stmt *handle() const { return stmt_; }

private:
    sqlite3_stmt *stmt_ = nullptr;
};

// Prepares, binds and steps the statement until it is done: 0 or SQLite's
// code.
int execute(sqlite3 *db, const std::string &sql, const std::vector<BoundValue> &values = {});

// Runs a query and collects its column names and rows. 0 with the table, or
// SQLite's code (SQLITE_NOMEM when the table cannot be had) with the out
// values untouched.
int selectTable(sqlite3 *db, const std::string &sql, const std::vector<BoundValue> &values,
                DB_SelectResult *result, int *rows, int *columns);

} // namespace tavello::db

#endif
