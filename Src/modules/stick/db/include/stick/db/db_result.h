// The string table of a select, built row by row from a prepared statement.
// Values keep their byte count, so texts with zero bytes come back whole.
#ifndef TAVELLO_STICK_DB_RESULT_H
#define TAVELLO_STICK_DB_RESULT_H

#include "stick/db/db_records.h"

#ifdef __cplusplus
#include <string>
#include <vector>
extern "C" {
#endif

// Frees a table made by a select; null is ignored.
void DB_FreeResult(DB_SelectResult result);
// Bytes of the value at position index (0 for a NULL value).
uint32_t DB_ResultValueLength(DB_SelectResult result, int index);

#ifdef __cplusplus
}

namespace tavello::db {

class ResultTable {
public:
    void addName(const char *name);
    void addValue(const char *bytes, size_t length);
    void addNull();
    void endRow() { ++rows_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // Hands the table over as one heap block (null when it cannot be had).
    DB_SelectResult release();

private:
    struct Cell {
        bool isNull;
        std::string bytes;
    };
    std::vector<Cell> cells_;
    int rows_ = 0;
    int columns_ = 0;
};

// One row of a select table, its values found by column name.
class ResultRow {
public:
    ResultRow(DB_SelectResult table, int row, int columns)
        : table_(table), row_(row), columns_(columns) {}
    int columns() const { return columns_; }
    const char *name(int column) const { return table_[column]; }
    // The value's bytes (null for NULL) and their count.
    const char *value(int column) const { return table_[cell(column)]; }
    uint32_t length(int column) const { return DB_ResultValueLength(table_, cell(column)); }
    // The column of that name, or -1.
    int find(const char *name) const;

private:
    int cell(int column) const { return (row_ + 1) * columns_ + column; }
    DB_SelectResult table_;
    int row_;
    int columns_;
};

} // namespace tavello::db
#endif

#endif
