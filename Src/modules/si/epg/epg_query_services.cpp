/*
 * Answers a service query from the stored SDT rows and hands the caller a heap block of results.
 * EPG_QueryServices checks the arguments and the result mask before it clears the output, so a
 * refused query leaves the output as it was. answerQuery then selects the rows and frees the
 * database result once they are copied, while fillBlock turns each row into an id record with its
 * own info record attached. The output takes the block only when all of this succeeded.
 */
#include "epg_query_free.h"
#include "epg_query_select.h"
#include "epg_row_values.h"
#include "epg_service_info.h"
#include "runtime/sm_heap.h"
#include "si/epg_query.h"
#include "stick/db/db_result.h"
#include "stick/db/db_schema.h"

#include <cstring>

namespace {

constexpr int kRefused = -1;
constexpr int kNoRows = -2;
constexpr int kNoMemory = -3;

bool readsServiceRows(uint32_t mask) {
    return (mask & (EPG_SERVICE_RESULT_ROWS | EPG_SERVICE_RESULT_ROWS_TOO)) != 0;
}

void fillServiceIds(const tavello::db::ResultRow &row, EPG_SingleService_t *out) {
    for (int k = 0; k < row.columns(); ++k) {
        // Converted before the column name is looked at, so text columns pass through here too;
        // their value is dropped when no name below matches.
        const auto value = static_cast<uint16_t>(tavello::epg::rowNumber(row, k));
        if (std::strcmp(row.name(k), "tansport_stream_id") == 0) {
            out->m_wTsId = value;
        } else if (std::strcmp(row.name(k), "original_network_id") == 0) {
            out->m_wOnId = value;
        } else if (std::strcmp(row.name(k), "service_id") == 0) {
            out->m_wServiceId = value;
        }
    }
}

int fillBlock(DB_SelectResult result, int rows, int columns, EPG_EventResults_t *block) {
    auto *rowArray = static_cast<EPG_SingleService_t *>(
        tavello::epg::allocateZeroed(sizeof(EPG_SingleService_t) * static_cast<size_t>(rows)));
    if (rowArray == nullptr) {
        return kNoMemory;
    }
    for (int r = 0; r < rows; ++r) {
        auto *info = static_cast<EPG_ServiceInfo_t *>(
            tavello::epg::allocateZeroed(sizeof(EPG_ServiceInfo_t)));
        if (info == nullptr) {
            // Row r has no info record yet, so only the r rows before it are counted: a failure at
            // r = 2 hands over rows 0 and 1.
            tavello::epg::freeServiceRows(rowArray, static_cast<uint32_t>(r));
            return kNoMemory;
        }
        const tavello::db::ResultRow row(result, r, columns);
        fillServiceIds(row, &rowArray[r]);
        tavello::epg::fillServiceInfo(row, info);
        rowArray[r].m_dwItemKind = EPG_ITEM_SERVICE;
        rowArray[r].m_pstItem = info;
    }
    *block = EPG_EventResults_t{static_cast<uint32_t>(rows), EPG_ROWS_SINGLE, rowArray};
    return 0;
}

int answerQuery(const EPG_ServiceQuery &query, EPG_EventResults_t *block) {
    DB_SelectResult result = nullptr;
    int rows = 0;
    int columns = 0;
    const int status = tavello::epg::selectRows(DB_TABLE_SDT, query.m_dwMatchMode,
                                                *query.m_pstCondition, &result, &rows, &columns);
    if (status != 0) {
        return status;
    }
    // An empty selection is answered here, so fillBlock is not asked for an array of zero rows.
    const int answer = rows == 0 ? kNoRows : fillBlock(result, rows, columns, block);
    DB_FreeResult(result);
    return answer;
}

} // namespace

extern "C" int EPG_QueryServices(const EPG_ServiceQuery *query, EPG_OutputService *output) {
    if (const auto answer =
            tavello::epg::answerWithoutQuery(query != nullptr && output != nullptr,
                                             query != nullptr ? query->m_pstCondition : nullptr)) {
        return *answer;
    }
    if (!readsServiceRows(query->m_dwResultMask)) {
        return kRefused;
    }
    *output = EPG_OutputService{};
    auto *block =
        static_cast<EPG_EventResults_t *>(tavello::epg::allocateZeroed(sizeof(EPG_EventResults_t)));
    if (block == nullptr) {
        return kNoMemory;
    }
    const int answer = answerQuery(*query, block);
    if (answer != 0) {
        // fillBlock stores into the block only after its last row is complete, so on failure the
        // block still owns nothing and is freed alone.
        SM_Free(block);
        return answer;
    }
    *output = EPG_OutputService{1, block};
    return 0;
}
