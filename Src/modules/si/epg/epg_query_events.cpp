/*
 * Answers an event query by choosing one result bit, selecting from the table it names and copying
 * the rows into a heap block for the caller. EPG_QueryEvents checks the arguments, clears the
 * output and allocates the block; answerQuery runs the select and lets fillBlock build the row
 * array with one item per row. The block reaches the output only when rows were filled and is
 * freed here otherwise. The caller gives a filled output back through EPG_FreeOutputEvent.
 */
#include "epg_event_items.h"
#include "epg_query_free.h"
#include "epg_query_select.h"
#include "epg_tables.h"
#include "runtime/sm_heap.h"
#include "si/epg_query.h"
#include "stick/db/db_result.h"
#include "stick/db/db_schema.h"

namespace {

using tavello::epg::EventTables;

constexpr int kRefused = -1;
constexpr int kNoRows = -2;
constexpr int kNoMemory = -3;

// One bit of the result mask: the table it reads and the item kind of its
// rows, or, for the two test bits, the result when no row matches.
struct ResultBit {
    uint32_t bit;
    const char *EventTables::*table; // null: content_nibble_table
    uint32_t itemKind;               // 0: a test whether any row matches
    // Non-zero in every entry of resultBits, which keeps fillBlock from being called with no rows.
    int resultWithoutRows;
};

// In the order the bits are tested; the first bit set decides.
const ResultBit resultBits[] = {
    {EPG_RESULT_ANY_EVENT, &EventTables::event, 0, kRefused},
    {EPG_RESULT_EVENT_STATUS, &EventTables::event, EPG_ITEM_EVENT_STATUS, kNoRows},
    {EPG_RESULT_SHORT_EVENT, &EventTables::shortEvent, EPG_ITEM_SHORT_EVENT, kNoRows},
    {EPG_RESULT_EXTENDED_EVENT, &EventTables::extendedEvent, EPG_ITEM_EXTENDED_EVENT, kNoRows},
    {EPG_RESULT_CONTENT, &EventTables::content, EPG_ITEM_CONTENT, kNoRows},
    {EPG_RESULT_GENRE, nullptr, EPG_ITEM_GENRE, kNoRows},
    {EPG_RESULT_ANY_EVENT_TEST, &EventTables::event, 0, kNoRows},
    {EPG_RESULT_COMPONENT, &EventTables::component, EPG_ITEM_COMPONENT, kNoRows},
};

// A mask with both the content and the short-event bit yields short-event rows only, since that
// entry stands earlier in the array. Null means that no known bit is set.
const ResultBit *firstResultBit(uint32_t mask) {
    for (const ResultBit &bit : resultBits) {
        if ((mask & bit.bit) != 0) {
            return &bit;
        }
    }
    return nullptr;
}

// Bit 0x01 reads the present/following tables only for selector 1, every
// other bit reads the schedule tables only for selector 2.
const char *tableOf(const ResultBit &bit, uint32_t selector) {
    if (bit.table == nullptr) {
        return DB_TABLE_GENRE;
    }
    // The two defaults differ: selector 0 sends bit 0x01 to the schedule tables but any other bit
    // to the present/following ones.
    const bool schedule = bit.bit == EPG_RESULT_ANY_EVENT ? selector != EPG_TABLE_PRESENT_FOLLOWING
                                                          : selector == EPG_TABLE_SCHEDULE;
    const EventTables *tables = tavello::epg::eventTablesOf(
        schedule ? tavello::epg::kSchedule : tavello::epg::kPresentFollowing);
    return tables->*bit.table;
}

int fillBlock(DB_SelectResult result, int rows, int columns,
              const tavello::epg::EventItemKind &kind, EPG_EventResults_t *block) {
    auto *rowArray = static_cast<EPG_SingleEvent_t *>(
        tavello::epg::allocateZeroed(sizeof(EPG_SingleEvent_t) * static_cast<size_t>(rows)));
    if (rowArray == nullptr) {
        return kNoMemory;
    }
    for (int r = 0; r < rows; ++r) {
        void *item = tavello::epg::allocateZeroed(kind.itemSize);
        if (item == nullptr) {
            // Row r has no item yet, so only the r rows before it are passed: a failure at r = 2
            // frees the items of rows 0 and 1, then the array.
            tavello::epg::freeEventRows(rowArray, static_cast<uint32_t>(r));
            return kNoMemory;
        }
        tavello::epg::fillEventRow(tavello::db::ResultRow(result, r, columns), kind, &rowArray[r],
                                   item);
    }
    *block = EPG_EventResults_t{static_cast<uint32_t>(rows), EPG_ROWS_SINGLE, rowArray};
    return 0;
}

int answerQuery(const EPG_EventQuery &query, const ResultBit &bit, EPG_EventResults_t *block) {
    DB_SelectResult result = nullptr;
    int rows = 0;
    int columns = 0;
    const int status = tavello::epg::selectRows(tableOf(bit, query.m_dwTable), query.m_dwMatchMode,
                                                *query.m_pstCondition, &result, &rows, &columns);
    if (status != 0) {
        return status;
    }
    // No rows gives -1 for bit 0x01 and -2 for the others. A test bit that finds rows answers 0
    // and leaves the block unfilled.
    int answer = rows == 0 ? bit.resultWithoutRows : 0;
    if (answer == 0 && bit.itemKind != 0) {
        answer =
            fillBlock(result, rows, columns, *tavello::epg::eventItemKindOf(bit.itemKind), block);
    }
    // Also reached when fillBlock fails, so the result of a successful select is released either
    // way.
    DB_FreeResult(result);
    return answer;
}

} // namespace

extern "C" int EPG_QueryEvents(const EPG_EventQuery *query, EPG_OutputEvent *output) {
    // The condition argument is evaluated before the call can refuse a null query, so it needs its
    // own null test. An early answer leaves the output as it was.
    if (const auto answer =
            tavello::epg::answerWithoutQuery(query != nullptr && output != nullptr,
                                             query != nullptr ? query->m_pstCondition : nullptr)) {
        return *answer;
    }
    *output = EPG_OutputEvent{};
    auto *blocks =
        static_cast<EPG_EventResults_t *>(tavello::epg::allocateZeroed(sizeof(EPG_EventResults_t)));
    if (blocks == nullptr) {
        return kRefused;
    }
    const ResultBit *bit = firstResultBit(query->m_dwResultMask);
    const int answer = bit != nullptr ? answerQuery(*query, *bit, blocks) : 0;
    // An answer of 0 does not promise a block: a test bit that matched, or a mask without a known
    // bit, ends here with the output cleared.
    if (bit == nullptr || answer != 0 || bit->itemKind == 0) {
        SM_Free(blocks);
        return answer;
    }
    *output = EPG_OutputEvent{1, blocks};
    return 0;
}
