// Numbers as the database file stores them: decimal text without leading
// zeros or fill characters ("%d" for the numbers of the broadcast, unsigned
// for guide seconds).
#ifndef TAVELLO_STICK_DB_DECIMAL_H
#define TAVELLO_STICK_DB_DECIMAL_H

#include "stick/db/db_records.h"
#include "stick/db/db_statement.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace tavello::db {

class DecimalText {
public:
    explicit DecimalText(int64_t value)
        : length_(std::snprintf(text_, sizeof text_, "%" PRId64, value)) {}
    const char *c_str() const { return text_; }
    size_t size() const { return static_cast<size_t>(length_); }
    BoundValue bound() const { return BoundValue::ofText(text_, size()); }
    DB_FieldPair pair(const char *column) const {
        return DB_FieldPair{column, text_, static_cast<uint32_t>(length_)};
    }

private:
    char text_[24];
    int length_;
};

} // namespace tavello::db

#endif
