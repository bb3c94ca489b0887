/*
 * Stores the events of a parsed EIT section through an EventWriter, on a connection opened for
 * this one call. The two entry points differ only in the table set they choose. Prepare, inserts
 * and commit share one result code, and any failure among them ends in the rollback.
 */
#include "epg_event_write.h"

#include "epg_event_writer.h"
#include "epg_tables.h"
#include "runtime/sm_trace.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_statement.h"

namespace {

constexpr int kFailed = -1;

// A failure leaves no row of the section behind: the section's events stay
// unknown to the file and are written again when the section repeats.
int saveEvents(const EPG_EitHeader_t *header, int kind, const char *caller) {
    // A section without events is refused before the file is opened.
    if (header == nullptr || header->m_pstEvents == nullptr) {
        return kFailed;
    }
    tavello::db::Connection connection;
    if (!connection.isOpen()) {
        return kFailed;
    }
    sqlite3 *db = connection.get();
    tavello::db::execute(db, "begin;");
    int result;
    {
        // The inner block ends the writer's life, and that of its statements, before the commit or
        // rollback.
        tavello::epg::EventWriter writer;
        result = writer.prepare(db, *tavello::epg::eventTablesOf(kind));
        if (result == SQLITE_OK) {
            result = writer.writeSection(*header);
        }
    }
    if (result == SQLITE_OK) {
        result = tavello::db::execute(db, "commit;");
    }
    if (result != SQLITE_OK) {
        // The error text is fetched before the rollback, which would replace it with its own
        // outcome.
        sm_trace_l4(TRACE_MOD_EPG, "%s()- write failed (%d: %s), rolled back\r\n", caller, result,
                    sqlite3_errmsg(db));
        tavello::db::execute(db, "rollback;");
        return kFailed;
    }
    return 0;
}

} // namespace

extern "C" int EPG_SaveEitPfEvents(const EPG_EitHeader_t *header) {
    // __func__ is taken here so that the trace names the entry point and not the shared helper.
    return saveEvents(header, tavello::epg::kPresentFollowing, __func__);
}

extern "C" int EPG_SaveEitScheduleEvents(const EPG_EitHeader_t *header) {
    return saveEvents(header, tavello::epg::kSchedule, __func__);
}
