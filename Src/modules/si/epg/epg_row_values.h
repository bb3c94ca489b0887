// Reading the values of a stored row: numbers from their decimal text, names
// and texts by their byte count (zero bytes included), cut to a limit.
#ifndef TAVELLO_SI_EPG_ROW_VALUES_H
#define TAVELLO_SI_EPG_ROW_VALUES_H

#include "stick/db/db_result.h"

#include <cstddef>
#include <cstdint>

namespace tavello::epg {

// 0 for NULL or text that is no number.
int64_t rowNumber(const db::ResultRow &row, int column);
// Copies at most limit bytes into out (which holds limit + 1) and ends them
// with a zero byte; returns the bytes copied.
size_t rowText(const db::ResultRow &row, int column, char *out, size_t limit);

} // namespace tavello::epg

#endif
