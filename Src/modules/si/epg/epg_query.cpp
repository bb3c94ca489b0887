// The guide queries of the user interface: event rows with their texts,
// genres and components, and the service rows; and the free functions that
// take a result back. Both queries check their condition record the same
// way and run the select it describes.
#include "si/epg_query.h"

#include "epg_stored_rows.h"
#include "epg_tables.h"
#include "epg_tasks.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"
#include "stick/db/db_operations.h"
#include "stick/db/db_result.h"
#include "stick/db/db_schema.h"

#include <cstring>
#include <optional>
#include <type_traits>

namespace tavello::epg {

namespace {

constexpr int kRefused = -1;
constexpr int kNoRows = -2;
constexpr int kNoMemory = -3;

// The answer of a query that does not run: -1 before the guide is
// initialised, for a missing query, output or condition and for the
// unsupported condition kind 2; 0 (output untouched) for an unknown kind.
// Empty when the query runs.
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

// LIKE '%value%' in match mode 1, equality otherwise (where a first pair
// with the column or the value "*" selects every row).
int selectRows(const char *table, uint32_t matchMode, const EPG_QueryCondition &condition,
               DB_SelectResult *result, int *rows, int *columns) {
    const auto count = static_cast<int>(condition.m_dwPairCount);
    if (matchMode == EPG_MATCH_LIKE) {
        return DB_SelectRecordsLike(table, condition.m_pstPairs, count, result, rows, columns);
    }
    return DB_SelectRecords(table, condition.m_pstPairs, count, result, rows, columns);
}

// A zeroed block of the receiver heap, or null.
void *allocateZeroed(size_t bytes) {
    void *block = SM_Malloc(bytes);
    if (block != nullptr) {
        std::memset(block, 0, bytes);
    }
    return block;
}

bool isEventItemKind(uint32_t kind) {
    return kind >= 1 && kind <= 7;
}
bool isServiceItemKind(uint32_t kind) {
    return kind >= 1 && kind <= 4;
}

// Freeing the rows of query results, shared by the free functions and by a
// query that runs out of memory half-way: each row's item, then the row
// array (null is ignored).
void freeEventRows(EPG_SingleEvent_t *rows, uint32_t count) {
    for (uint32_t i = 0; rows != nullptr && i < count; ++i) {
        if (isEventItemKind(rows[i].m_dwItemKind)) {
            SM_Free(rows[i].m_pItem);
        }
    }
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

// Event queries.

// One bit of the result mask: the table it reads and the item kind of its
// rows, or, for the two test bits, the result when no row matches.
struct ResultBit {
    uint32_t bit;
    const char *EventTables::*table; // null: content_nibble_table
    uint32_t itemKind;               // 0: a test whether any row matches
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
    const bool schedule = bit.bit == EPG_RESULT_ANY_EVENT ? selector != EPG_TABLE_PRESENT_FOLLOWING
                                                          : selector == EPG_TABLE_SCHEDULE;
    const EventTables *tables = eventTablesOf(schedule ? kSchedule : kPresentFollowing);
    return tables->*bit.table;
}

int fillEventBlock(DB_SelectResult result, int rows, int columns, const EventItemKind &kind,
                   EPG_EventResults_t *block) {
    auto *rowArray = static_cast<EPG_SingleEvent_t *>(
        allocateZeroed(sizeof(EPG_SingleEvent_t) * static_cast<size_t>(rows)));
    if (rowArray == nullptr) {
        return kNoMemory;
    }
    for (int r = 0; r < rows; ++r) {
        void *item = allocateZeroed(kind.itemSize);
        if (item == nullptr) {
            freeEventRows(rowArray, static_cast<uint32_t>(r));
            return kNoMemory;
        }
        fillEventRow(db::ResultRow(result, r, columns), kind, &rowArray[r], item);
    }
    *block = EPG_EventResults_t{static_cast<uint32_t>(rows), EPG_ROWS_SINGLE, rowArray};
    return 0;
}

int answerEventQuery(const EPG_EventQuery &query, const ResultBit &bit, EPG_EventResults_t *block) {
    DB_SelectResult result = nullptr;
    int rows = 0;
    int columns = 0;
    const int status = selectRows(tableOf(bit, query.m_dwTable), query.m_dwMatchMode,
                                  *query.m_pstCondition, &result, &rows, &columns);
    if (status != 0) {
        return status;
    }
    int answer = rows == 0 ? bit.resultWithoutRows : 0;
    if (answer == 0 && bit.itemKind != 0) {
        answer = fillEventBlock(result, rows, columns, *eventItemKindOf(bit.itemKind), block);
    }
    DB_FreeResult(result);
    return answer;
}

// Service queries.

bool readsServiceRows(uint32_t mask) {
    return (mask & (EPG_SERVICE_RESULT_ROWS | EPG_SERVICE_RESULT_ROWS_TOO)) != 0;
}

void fillServiceIds(const db::ResultRow &row, EPG_SingleService_t *out) {
    for (int k = 0; k < row.columns(); ++k) {
        const auto value = static_cast<uint16_t>(rowNumber(row, k));
        if (std::strcmp(row.name(k), "tansport_stream_id") == 0) {
            out->m_wTsId = value;
        } else if (std::strcmp(row.name(k), "original_network_id") == 0) {
            out->m_wOnId = value;
        } else if (std::strcmp(row.name(k), "service_id") == 0) {
            out->m_wServiceId = value;
        }
    }
}

int fillServiceBlock(DB_SelectResult result, int rows, int columns, EPG_EventResults_t *block) {
    auto *rowArray = static_cast<EPG_SingleService_t *>(
        allocateZeroed(sizeof(EPG_SingleService_t) * static_cast<size_t>(rows)));
    if (rowArray == nullptr) {
        return kNoMemory;
    }
    for (int r = 0; r < rows; ++r) {
        auto *info = static_cast<EPG_ServiceInfo_t *>(allocateZeroed(sizeof(EPG_ServiceInfo_t)));
        if (info == nullptr) {
            freeServiceRows(rowArray, static_cast<uint32_t>(r));
            return kNoMemory;
        }
        const db::ResultRow row(result, r, columns);
        fillServiceIds(row, &rowArray[r]);
        fillServiceInfo(row, info);
        rowArray[r].m_dwItemKind = EPG_ITEM_SERVICE;
        rowArray[r].m_pstItem = info;
    }
    *block = EPG_EventResults_t{static_cast<uint32_t>(rows), EPG_ROWS_SINGLE, rowArray};
    return 0;
}

int answerServiceQuery(const EPG_ServiceQuery &query, EPG_EventResults_t *block) {
    DB_SelectResult result = nullptr;
    int rows = 0;
    int columns = 0;
    const int status = selectRows(DB_TABLE_SDT, query.m_dwMatchMode, *query.m_pstCondition, &result,
                                  &rows, &columns);
    if (status != 0) {
        return status;
    }
    const int answer = rows == 0 ? kNoRows : fillServiceBlock(result, rows, columns, block);
    DB_FreeResult(result);
    return answer;
}

} // namespace

} // namespace tavello::epg

using namespace tavello::epg;

extern "C" int EPG_QueryEvents(const EPG_EventQuery *query, EPG_OutputEvent *output) {
    if (const auto answer =
            answerWithoutQuery(query != nullptr && output != nullptr,
                               query != nullptr ? query->m_pstCondition : nullptr)) {
        return *answer;
    }
    *output = EPG_OutputEvent{};
    auto *blocks = static_cast<EPG_EventResults_t *>(allocateZeroed(sizeof(EPG_EventResults_t)));
    if (blocks == nullptr) {
        return kRefused;
    }
    const ResultBit *bit = firstResultBit(query->m_dwResultMask);
    const int answer = bit != nullptr ? answerEventQuery(*query, *bit, blocks) : 0;
    if (bit == nullptr || answer != 0 || bit->itemKind == 0) {
        SM_Free(blocks);
        return answer;
    }
    *output = EPG_OutputEvent{1, blocks};
    return 0;
}

extern "C" int EPG_QueryServices(const EPG_ServiceQuery *query, EPG_OutputService *output) {
    if (const auto answer =
            answerWithoutQuery(query != nullptr && output != nullptr,
                               query != nullptr ? query->m_pstCondition : nullptr)) {
        return *answer;
    }
    if (!readsServiceRows(query->m_dwResultMask)) {
        return kRefused;
    }
    *output = EPG_OutputService{};
    auto *block = static_cast<EPG_EventResults_t *>(allocateZeroed(sizeof(EPG_EventResults_t)));
    if (block == nullptr) {
        return kNoMemory;
    }
    const int answer = answerServiceQuery(*query, block);
    if (answer != 0) {
        SM_Free(block);
        return answer;
    }
    *output = EPG_OutputService{1, block};
    return 0;
}

extern "C" int EPG_FreeOutputEvent(EPG_OutputEvent *output) {
    if (!EPG_IsInitialised() || output == nullptr) {
        return -1;
    }
    freeBlocks<EPG_SingleEvent_t>(output->m_pstBlocks, output->m_dwBlockCount);
    *output = EPG_OutputEvent{};
    return 0;
}

extern "C" int EPG_FreeOutputService(EPG_OutputService *output) {
    if (!EPG_IsInitialised() || output == nullptr) {
        return -1;
    }
    freeBlocks<EPG_SingleService_t>(output->m_pstBlock, output->m_dwSuccess);
    *output = EPG_OutputService{};
    return 0;
}
