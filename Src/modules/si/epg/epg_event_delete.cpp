/*
 * Removes guide data from the database in three ways: the events named in a caller's list, the
 * schedule rows outside the guide window, and the contents of a fixed set of tables. The list is
 * built with EPG_EventRefListAppend, passed to EPG_DeleteEvents, which only reads it, and released
 * with EPG_EventRefListFree. Each delete goes through all of its tables even after one fails, so a
 * failure result can mean that part of the rows are gone.
 */
#include "epg_event_delete.h"

#include "epg_tables.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"
#include "si/epg_time.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_create.h"
#include "stick/db/db_decimal.h"
#include "stick/db/db_indexes.h"
#include "stick/db/db_operations.h"
#include "stick/db/db_schema.h"
#include "stick/db/db_statement.h"

#include <string>

using tavello::db::BoundValue;
using tavello::db::DecimalText;
using tavello::db::Statement;

namespace {

constexpr int kFailed = -1;

// Runs the prepared delete for one event. The reset makes the statement ready for new values after
// the previous step, and the DecimalText objects are named locals so that they outlive the step.
int deleteEvent(Statement &statement, const EPG_EventRef_t &event) {
    const DecimalText onId(event.m_wOnId), tsId(event.m_wTsId), serviceId(event.m_wServiceId),
        start(event.m_dwStartTime);
    statement.reset();
    int result = statement.bind({onId.bound(), tsId.bound(), serviceId.bound(), start.bound()});
    if (result == SQLITE_OK) {
        result = statement.step();
    }
    // A delete that ran to its end reports SQLITE_DONE, even when no row matched; it becomes
    // SQLITE_OK so that the loop in deleteFromTable goes on.
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

int deleteFromTable(sqlite3 *db, const char *table, const EPG_EventRefList_t &events) {
    Statement statement;
    // Prepared once and rerun for each event. The table name is joined into the text because SQL
    // parameters can stand only for values. A failed prepare skips the loop, and a failed event
    // stops it with the later events not tried.
    int result =
        statement.prepare(db, std::string("delete from ") + table +
                                  " where " DB_SERVICE_KEY_CONDITION " and start_time = ?");
    for (const EPG_EventRef_t *event = events.m_pstHead; event != nullptr && result == SQLITE_OK;
         event = event->m_pstNext) {
        result = deleteEvent(statement, *event);
    }
    return result;
}

} // namespace

// Adds a heap entry that the list owns until EPG_EventRefListFree. A new list must start with both
// pointers null, as the tail decides whether the list is empty. On failure the list is unchanged.
extern "C" int EPG_EventRefListAppend(EPG_EventRefList_t *list, const EPG_ServiceId_t *service,
                                      uint32_t startTime, uint32_t duration) {
    if (list == nullptr || service == nullptr) {
        return -1;
    }
    auto *entry = static_cast<EPG_EventRef_t *>(SM_Malloc(sizeof(EPG_EventRef_t)));
    if (entry == nullptr) {
        return -1;
    }
    *entry = EPG_EventRef_t{
        service->m_wServiceId, service->m_wTsId, service->m_wOnId, startTime, duration, nullptr};
    if (list->m_pstTail != nullptr) {
        list->m_pstTail->m_pstNext = entry;
    } else {
        list->m_pstHead = entry;
    }
    list->m_pstTail = entry;
    return 0;
}

extern "C" void EPG_EventRefListFree(EPG_EventRefList_t *list) {
    if (list == nullptr) {
        return;
    }
    EPG_EventRef_t *entry = list->m_pstHead;
    while (entry != nullptr) {
        EPG_EventRef_t *next = entry->m_pstNext;
        SM_Free(entry);
        entry = next;
    }
    // Both pointers are cleared so that the list can be filled again or freed twice without harm.
    list->m_pstHead = nullptr;
    list->m_pstTail = nullptr;
}

extern "C" int EPG_DeleteEvents(const EPG_EventRefList_t *events, uint32_t kind) {
    const tavello::epg::EventTables *tables = tavello::epg::eventTablesOf(static_cast<int>(kind));
    // An empty list is a failure here, not a delete of nothing, and is refused before the database
    // is opened.
    if (events == nullptr || events->m_pstHead == nullptr || tables == nullptr) {
        return kFailed;
    }
    tavello::db::Connection connection;
    if (!connection.isOpen()) {
        return kFailed;
    }
    int failures = 0;
    for (const char *table : tables->inOrder()) {
        if (deleteFromTable(connection.get(), table, *events) != SQLITE_OK) {
            sm_trace_l4(TRACE_MOD_EPG, "EPG_DeleteEvents()- delete from %s failed\r\n", table);
            ++failures;
        }
    }
    return failures == 0 ? 0 : kFailed;
}

// Deletes rows that end before the window or start after it; rows touching a bound stay. For a
// window of 1000 to 5000, a start of 900 with duration 99 goes, while duration 100 stays, and a
// start of 5001 goes.
extern "C" int EPG_PruneScheduleTables(void) {
    int64_t windowStart = 0;
    int64_t windowEnd = 0;
    EPG_GetGuideWindow(&windowStart, &windowEnd);
    tavello::db::Connection connection;
    if (!connection.isOpen()) {
        return kFailed;
    }
    const tavello::epg::EventTables &tables = *tavello::epg::eventTablesOf(tavello::epg::kSchedule);
    int failures = 0;
    for (const char *table : tables.inOrder()) {
        // The bounds are numbers: "start_time + duration" is a number, and a
        // text bound would compare greater than every number.
        const int result = tavello::db::execute(
            connection.get(),
            std::string("delete from ") + table +
                " where start_time + duration < ? or start_time > ?",
            {BoundValue::ofInteger(windowStart), BoundValue::ofInteger(windowEnd)});
        if (result != SQLITE_OK) {
            sm_trace_l4(TRACE_MOD_EPG, "EPG_PruneScheduleTables()- %s failed (%d)\r\n", table,
                        result);
            ++failures;
        }
    }
    return failures == 0 ? 0 : kFailed;
}

extern "C" int EPG_ClearAllTables(void) {
    static const char *const clearedTables[] = {
        DB_TABLE_NIT,
        DB_TABLE_SDT,
        DB_TABLE_PF_EVENT,
        DB_TABLE_PF_SHORT_EVENT,
        DB_TABLE_PF_EXTENDED_EVENT,
        DB_TABLE_PF_COMPONENT,
        DB_TABLE_PF_CONTENT,
        DB_TABLE_SCH_EVENT,
        DB_TABLE_SCH_CONTENT,
        DB_TABLE_SCH_COMPONENT,
        DB_TABLE_SCH_SHORT_EVENT,
        DB_TABLE_SCH_EXTENDED_EVENT,
        DB_TABLE_GENRE,
    };
    int result = 0;
    for (const char *table : clearedTables) {
        // The results are joined bitwise, so only zero or non-zero has meaning, not the particular
        // code.
        result |= DB_DeleteRecords(table, nullptr);
    }
    // The bitwise operator does not short-circuit, so this call is made even when a delete failed.
    // It comes after the loop, which has then cleared DB_TABLE_GENRE.
    return result | DB_InitContentNibbleTable();
}
