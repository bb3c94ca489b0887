/*
 * Turns a column of a stored row into a number or a bounded, zero-terminated text, treating NULL
 * as 0 or as the empty text.
 */
#include "epg_row_values.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tavello::epg {

int64_t rowNumber(const db::ResultRow &row, int column) {
    const char *value = row.value(column);
    // Parsing stops at the first non-digit: "12ab" gives 12.
    return value != nullptr ? std::strtoll(value, nullptr, 10) : 0;
}

size_t rowText(const db::ResultRow &row, int column, char *out, size_t limit) {
    const char *value = row.value(column);
    const size_t length = value != nullptr ? std::min<size_t>(row.length(column), limit) : 0;
    if (length > 0) {
        std::memcpy(out, value, length);
    }
    out[length] = '\0';
    return length;
}

} // namespace tavello::epg
