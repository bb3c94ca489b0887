/*
 * Steps shared by the guide queries: the check before a query, the choice of select, and zeroed
 * heap blocks.
 */
#include "epg_query_select.h"

#include "epg_init_flag.h"
#include "runtime/sm_heap.h"
#include "stick/db/db_operations.h"

#include <cstring>

namespace tavello::epg {

// Callers must test whether a value is present, not whether it is zero: an unknown kind returns a
// present 0, which still ends the query.
std::optional<int> answerWithoutQuery(bool argumentsGiven, const EPG_QueryCondition *condition) {
    if (!EPG_IsInitialised() || !argumentsGiven || condition == nullptr ||
        condition->m_dwKind == EPG_CONDITION_UNSUPPORTED) {
        return -1;
    }
    if (condition->m_dwKind != EPG_CONDITION_PAIRS) {
        return 0;
    }
    return std::nullopt;
}

int selectRows(const char *table, uint32_t matchMode, const EPG_QueryCondition &condition,
               DB_SelectResult *result, int *rows, int *columns) {
    const auto count = static_cast<int>(condition.m_dwPairCount);
    if (matchMode == EPG_MATCH_LIKE) {
        return DB_SelectRecordsLike(table, condition.m_pstPairs, count, result, rows, columns);
    }
    return DB_SelectRecords(table, condition.m_pstPairs, count, result, rows, columns);
}

// The block is released with SM_Free. Row arrays rely on the zeroing, since item kind 0 marks a
// row without an item.
void *allocateZeroed(size_t bytes) {
    void *block = SM_Malloc(bytes);
    if (block != nullptr) {
        std::memset(block, 0, bytes);
    }
    return block;
}

} // namespace tavello::epg
