// The steps both guide queries share: checking the condition record and
// running the select it describes.
#ifndef TAVELLO_SI_EPG_QUERY_SELECT_H
#define TAVELLO_SI_EPG_QUERY_SELECT_H

#include "si/epg_query_records.h"
#include "stick/db/db_records.h"

#include <cstddef>
#include <optional>

namespace tavello::epg {

// The answer of a query that does not run: -1 before the guide is
// initialised, for a missing query, output or condition and for the
// unsupported condition kind 2; 0 (output untouched) for an unknown kind.
// Empty when the query runs.
std::optional<int> answerWithoutQuery(bool argumentsGiven, const EPG_QueryCondition *condition);

// LIKE '%value%' in match mode 1, equality otherwise (where a first pair
// with the column or the value "*" selects every row).
int selectRows(const char *table, uint32_t matchMode, const EPG_QueryCondition &condition,
               DB_SelectResult *result, int *rows, int *columns);

// A zeroed block of the receiver heap, or null.
void *allocateZeroed(size_t bytes);

} // namespace tavello::epg

#endif
