#include "epg_event_lookup.h"

#include "epg_tables.h"
#include "si/epg_time.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_decimal.h"
#include "stick/db/db_statement.h"

#include <string>

using tavello::db::BoundValue;
using tavello::db::DecimalText;
using tavello::db::Statement;

namespace {

constexpr int kFailed = -1;
constexpr int kEventsFound = -2;

// The values of "original_network_id = ? and tansport_stream_id = ? and
// service_id = ?" and, when given, "start_time = ?".
class ServiceCondition {
public:
    explicit ServiceCondition(const EPG_ServiceId_t &service, int64_t startTime = -1)
        : onId_(service.m_wOnId), tsId_(service.m_wTsId), serviceId_(service.m_wServiceId),
          start_(startTime) {}
    int bind(Statement &statement, bool withStart) const {
        int result = statement.bind({onId_.bound(), tsId_.bound(), serviceId_.bound()});
        if (result == SQLITE_OK && withStart) {
            result = statement.bind({start_.bound()}, 4);
        }
        return result;
    }

private:
    DecimalText onId_, tsId_, serviceId_, start_;
};

// Look-ups read in a transaction of their own, so both of their queries see
// the same state of the file.
template <typename Reader> int readInTransaction(Reader read) {
    tavello::db::Connection connection;
    if (!connection.isOpen()) {
        return kFailed;
    }
    tavello::db::execute(connection.get(), "begin;");
    const int result = read(connection.get());
    tavello::db::execute(connection.get(), "commit;");
    return result;
}

// Prepares the query on the service's events (of the start when withStart
// is set), binds the condition and takes the first step: SQLITE_ROW,
// SQLITE_DONE, or -1 when the statement cannot run.
int firstStep(Statement &statement, sqlite3 *db, const std::string &query,
              const ServiceCondition &condition, bool withStart) {
    const std::string sql = query +
                            " where original_network_id=? and tansport_stream_id=? and "
                            "service_id=?" +
                            (withStart ? " and start_time=?" : "");
    if (statement.prepare(db, sql) != SQLITE_OK ||
        condition.bind(statement, withStart) != SQLITE_OK) {
        return kFailed;
    }
    return statement.step();
}

int serviceHasRows(sqlite3 *db, const std::string &query, const ServiceCondition &condition) {
    Statement statement;
    switch (firstStep(statement, db, query, condition, false)) {
    case SQLITE_ROW:
        return EPG_VERSION_OTHER_START;
    case SQLITE_DONE:
        return EPG_VERSION_NO_SERVICE;
    default:
        return kFailed;
    }
}

int storedVersion(sqlite3 *db, const char *table, const ServiceCondition &condition,
                  uint8_t *version) {
    const std::string query = std::string("select version_number from ") + table;
    Statement statement;
    switch (firstStep(statement, db, query, condition, true)) {
    case SQLITE_ROW:
        *version = static_cast<uint8_t>(sqlite3_column_int(statement.handle(), 0));
        return EPG_VERSION_FOUND;
    case SQLITE_DONE:
        return serviceHasRows(db, query, condition);
    default:
        return kFailed;
    }
}

int loadEvents(sqlite3 *db, const EPG_ServiceId_t &service, EPG_EventRefList_t *events) {
    Statement statement;
    if (statement.prepare(db, "select start_time,duration from eit_Schedule_table where "
                              "original_network_id = ? and tansport_stream_id = ? and "
                              "service_id = ?") != SQLITE_OK ||
        ServiceCondition(service).bind(statement, false) != SQLITE_OK) {
        return kFailed;
    }
    int result;
    while ((result = statement.step()) == SQLITE_ROW) {
        const auto start = static_cast<uint32_t>(sqlite3_column_int64(statement.handle(), 0));
        const auto duration = static_cast<uint32_t>(sqlite3_column_int64(statement.handle(), 1));
        if (EPG_EventRefListAppend(events, &service, start, duration) != 0) {
            return kFailed;
        }
    }
    return result == SQLITE_DONE ? 0 : kFailed;
}

bool overlaps(int64_t start, int64_t duration, int64_t storedStart, int64_t storedDuration) {
    return (start < storedStart && storedStart < start + duration) ||
           (storedStart < start && start < storedStart + storedDuration);
}

bool outsideWindow(int64_t storedStart, int64_t storedDuration, int64_t windowStart,
                   int64_t windowEnd) {
    return storedStart + storedDuration < windowStart || storedStart > windowEnd;
}

} // namespace

extern "C" int EPG_GetStoredEventVersion(uint32_t kind, const EPG_ServiceId_t *service,
                                         uint32_t startTime, uint8_t *version) {
    const tavello::epg::EventTables *tables = tavello::epg::eventTablesOf(static_cast<int>(kind));
    if (tables == nullptr || service == nullptr || version == nullptr) {
        return kFailed;
    }
    const ServiceCondition condition(*service, startTime);
    return readInTransaction(
        [&](sqlite3 *db) { return storedVersion(db, tables->event, condition, version); });
}

extern "C" int EPG_LoadServiceEvents(const EPG_ServiceId_t *service, EPG_EventRefList_t *events) {
    if (service == nullptr || events == nullptr) {
        return kFailed;
    }
    EPG_EventRefList_t loaded{};
    const int result =
        readInTransaction([&](sqlite3 *db) { return loadEvents(db, *service, &loaded); });
    if (result != 0) {
        EPG_EventRefListFree(&loaded);
        return kFailed;
    }
    if (loaded.m_pstHead != nullptr) {
        if (events->m_pstTail != nullptr) {
            events->m_pstTail->m_pstNext = loaded.m_pstHead;
        } else {
            events->m_pstHead = loaded.m_pstHead;
        }
        events->m_pstTail = loaded.m_pstTail;
    }
    return 0;
}

extern "C" int EPG_FindOverlappingEvents(const EPG_ServiceId_t *service, uint32_t startTime,
                                         uint32_t duration, uint32_t kind,
                                         EPG_EventRefList_t *deleteList, int windowFlag) {
    if (kind != tavello::epg::kSchedule || service == nullptr || deleteList == nullptr) {
        return kFailed;
    }
    EPG_EventRefList_t stored{};
    EPG_LoadServiceEvents(service, &stored);
    int64_t windowStart = 0;
    int64_t windowEnd = 0;
    EPG_GetGuideWindow(&windowStart, &windowEnd);
    bool appended = false;
    for (const EPG_EventRef_t *event = stored.m_pstHead; event != nullptr;
         event = event->m_pstNext) {
        const bool replaced =
            overlaps(startTime, duration, event->m_dwStartTime, event->m_dwDuration) ||
            (windowFlag != 0 &&
             outsideWindow(event->m_dwStartTime, event->m_dwDuration, windowStart, windowEnd));
        if (replaced && EPG_EventRefListAppend(deleteList, service, event->m_dwStartTime,
                                               event->m_dwDuration) == 0) {
            appended = true;
        }
    }
    EPG_EventRefListFree(&stored);
    return appended ? kEventsFound : kFailed;
}
