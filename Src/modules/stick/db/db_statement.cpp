/*
 * Wraps prepared SQLite statements and the two ways of running them: execute discards rows,
 * selectTable gathers them into a result block. A statement is prepared, bound and then stepped
 * until it is done or fails. Waiting for a busy file happens in step, so both ways share it.
 */
#include "stick/db/db_statement.h"

#include "stick/db/db_connection.h"
#include "stick/db/db_result.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace tavello::db {

namespace {

// SQLite's own busy handler already waits in real time on every connection;
// this bound runs on the same real clock so that both end together.
class BusyDeadline {
public:
    // Reads the timeout once, so a later change of the setting does not move a wait already under
    // way.
    BusyDeadline()
        : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(DB_GetBusyTimeout())) {}
    bool passed() const { return std::chrono::steady_clock::now() >= end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

void pauseForBusyFile() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

// Null text becomes an empty string, because SQLite would bind a null pointer as SQL NULL.
BoundValue BoundValue::ofText(const char *text, size_t length) {
    BoundValue value;
    value.text = text != nullptr ? text : "";
    value.length = text != nullptr ? length : 0;
    return value;
}

BoundValue BoundValue::ofText(const char *text) {
    return ofText(text, text != nullptr ? std::strlen(text) : 0);
}

// A length of 0 means NUL-terminated text; any other length is taken as given, so the value may
// contain NUL bytes.
BoundValue BoundValue::ofPair(const DB_FieldPair &pair) {
    if (pair.m_dwValueLen != 0) {
        return ofText(pair.m_pcValue, pair.m_dwValueLen);
    }
    return ofText(pair.m_pcValue);
}

BoundValue BoundValue::ofInteger(int64_t number) {
    BoundValue value;
    value.integer = number;
    value.isInteger = true;
    return value;
}

// Drops the statement held before, so an object can be prepared again. Failures of any kind are
// retried at once, without a pause, and the last code is returned.
int Statement::prepare(sqlite3 *db, const std::string &sql) {
    finalize();
    int result = SQLITE_ERROR;
    for (int attempt = 0; attempt < kPrepareAttempts; ++attempt) {
        // The length includes the terminator, which spares SQLite a copy of the text. With no tail
        // pointer, SQL after the first statement is silently ignored.
        result =
            sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size() + 1), &stmt_, nullptr);
        if (result == SQLITE_OK) {
            return SQLITE_OK;
        }
        finalize();
    }
    return result;
}

// SQLite counts parameters from 1: two values with firstIndex 3 go to parameters 3 and 4.
// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffers may go once this returns.
int Statement::bind(const BoundValue *values, size_t count, int firstIndex) {
    for (size_t i = 0; i < count; ++i) {
        const BoundValue &value = values[i];
        const int index = firstIndex + static_cast<int>(i);
        const int result = value.isInteger
                               ? sqlite3_bind_int64(stmt_, index, value.integer)
                               : sqlite3_bind_text64(stmt_, index, value.text, value.length,
                                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        if (result != SQLITE_OK) {
            return result;
        }
    }
    return SQLITE_OK;
}

// The deadline starts anew with each call, so it limits the wait for one step and not for a whole
// select. The statement is stepped at least once, even when the timeout is zero.
int Statement::step() {
    const BusyDeadline deadline;
    int result;
    while ((result = sqlite3_step(stmt_)) == SQLITE_BUSY && !deadline.passed()) {
        pauseForBusyFile();
    }
    return result;
}

// Bindings survive a reset, so code that reuses a statement has to clear them itself.
void Statement::reset() {
    sqlite3_reset(stmt_);
}

// Finalizing a null statement does nothing, so this may be called repeatedly.
void Statement::finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

int execute(sqlite3 *db, const std::string &sql, const std::vector<BoundValue> &values) {
    Statement statement;
    int result = statement.prepare(db, sql);
    if (result == SQLITE_OK) {
        result = statement.bind(values);
    }
    // SQLITE_OK from bind starts the loop, and rows keep it going without being read. SQLITE_DONE
    // is turned into SQLITE_OK below.
    while (result == SQLITE_OK || result == SQLITE_ROW) {
        result = statement.step();
    }
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

namespace {

void addColumnNames(sqlite3_stmt *stmt, ResultTable &table) {
    const int columns = sqlite3_column_count(stmt);
    for (int k = 0; k < columns; ++k) {
        table.addName(sqlite3_column_name(stmt, k));
    }
}

void addRow(sqlite3_stmt *stmt, ResultTable &table) {
    for (int k = 0; k < table.columns(); ++k) {
        if (sqlite3_column_type(stmt, k) == SQLITE_NULL) {
            table.addNull();
            continue;
        }
        // The text is fetched before its length, since the conversion to text can change the byte
        // count. The NULL test comes earlier because the column type is not reliable after a
        // conversion.
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, k));
        table.addValue(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt, k)));
    }
    table.endRow();
}

} // namespace

// The outputs are written on success alone, and the caller then frees the result with
// DB_FreeResult. A select without matches still yields a block, holding the column names and zero
// rows.
int selectTable(sqlite3 *db, const std::string &sql, const std::vector<BoundValue> &values,
                DB_SelectResult *result, int *rows, int *columns) {
    Statement statement;
    int status = statement.prepare(db, sql);
    if (status == SQLITE_OK) {
        status = statement.bind(values);
    }
    if (status != SQLITE_OK) {
        return status;
    }
    ResultTable table;
    addColumnNames(statement.handle(), table);
    while ((status = statement.step()) == SQLITE_ROW) {
        addRow(statement.handle(), table);
    }
    // A failure midway discards the rows read so far, so a partial table is not returned.
    if (status != SQLITE_DONE) {
        return status;
    }
    // Both counts are taken before release, which empties the table's cells.
    const int rowCount = table.rows();
    const int columnCount = table.columns();
    DB_SelectResult built = table.release();
    if (built == nullptr) {
        return SQLITE_NOMEM;
    }
    *result = built;
    *rows = rowCount;
    *columns = columnCount;
    return SQLITE_OK;
}

} // namespace tavello::db
