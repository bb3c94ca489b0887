/*
 * Takes query results apart from the inside out: the item of each row, the row array, then the
 * block array. The two extern functions refuse work before the guide is initialised, and choose
 * the row type through the template argument, because a block holds its rows as an untyped
 * pointer. The row functions are also called directly for arrays not yet attached to a block.
 */
#include "epg_query_free.h"

#include "epg_init_flag.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"
#include "si/epg_query.h"

#include <type_traits>

namespace tavello::epg {

namespace {

// Kind 0, as in a zeroed row that was never filled, is outside the range, so its item pointer is
// not freed.
bool isEventItemKind(uint32_t kind) {
    return kind >= 1 && kind <= 7;
}
bool isServiceItemKind(uint32_t kind) {
    return kind >= 1 && kind <= 4;
}

// Frees one block's rows; the block itself belongs to the block array.
template <typename Row> int freeEventResults(EPG_EventResults_t *block) {
    if (block == nullptr || block->m_pRows == nullptr || block->m_dwRowKind != EPG_ROWS_SINGLE) {
        sm_trace_l4(TRACE_MOD_EPG, "EPG_FreeEventResults()- param error. \r\n");
        return -1;
    }
    if constexpr (std::is_same_v<Row, EPG_SingleEvent_t>) {
        freeEventRows(static_cast<EPG_SingleEvent_t *>(block->m_pRows), block->m_dwRowCount);
    } else {
        freeServiceRows(static_cast<EPG_SingleService_t *>(block->m_pRows), block->m_dwRowCount);
    }
    // Clearing the pointer makes a second call on this block stop at the check above instead of
    // freeing the rows twice.
    block->m_pRows = nullptr;
    block->m_dwRowCount = 0;
    return 0;
}

template <typename Row> void freeBlocks(EPG_EventResults_t *blocks, uint32_t count) {
    for (uint32_t i = 0; blocks != nullptr && i < count; ++i) {
        freeEventResults<Row>(&blocks[i]);
    }
    SM_Free(blocks);
}

} // namespace

void freeEventRows(EPG_SingleEvent_t *rows, uint32_t count) {
    for (uint32_t i = 0; rows != nullptr && i < count; ++i) {
        if (isEventItemKind(rows[i].m_dwItemKind)) {
            SM_Free(rows[i].m_pItem);
        }
    }
    // The array goes last because the item pointers are read from it.
    SM_Free(rows);
}

void freeServiceRows(EPG_SingleService_t *rows, uint32_t count) {
    for (uint32_t i = 0; rows != nullptr && i < count; ++i) {
        if (isServiceItemKind(rows[i].m_dwItemKind)) {
            SM_Free(rows[i].m_pstItem);
        }
    }
    SM_Free(rows);
}

} // namespace tavello::epg

extern "C" int EPG_FreeOutputEvent(EPG_OutputEvent *output) {
    if (!EPG_IsInitialised() || output == nullptr) {
        return -1;
    }
    tavello::epg::freeBlocks<EPG_SingleEvent_t>(output->m_pstBlocks, output->m_dwBlockCount);
    *output = EPG_OutputEvent{};
    return 0;
}

extern "C" int EPG_FreeOutputService(EPG_OutputService *output) {
    if (!EPG_IsInitialised() || output == nullptr) {
        return -1;
    }
    // m_dwSuccess serves as the block count here: EPG_QueryServices sets it to 1 along with its
    // single block.
    tavello::epg::freeBlocks<EPG_SingleService_t>(output->m_pstBlock, output->m_dwSuccess);
    *output = EPG_OutputService{};
    return 0;
}
