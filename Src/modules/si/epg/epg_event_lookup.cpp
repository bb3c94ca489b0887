#include "epg_event_lookup.h"

#include "epg_tables.h"
#include "si/epg_time.h"
#include "stick/db/db_decimal.h"
#include "stick/db/db_indexes.h"
#include "stick/db/db_kept_connection.h"
#include "stick/db/db_schema.h"
#include "stick/db/db_statement.h"

#include <string>

using tavello::db::BoundValue;
using tavello::db::DecimalText;
using tavello::db::KeptConnection;
using tavello::db::Statement;

namespace {

constexpr int kFailed = -1;
constexpr int kEventsFound = -2;

// The values of DB_SERVICE_KEY_CONDITION and, when given, "start_time = ?".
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

void run(KeptConnection &connection, const char *sql) {
    if (Statement *statement = connection.statement(sql)) {
        while (statement->step() == SQLITE_ROW) {
        }
    }
}

// Look-ups run many times a second while sections repeat: they read on a
// kept connection with its prepared statements, in a transaction of their
// own, so both of their queries see the same state of the file.
template <typename Reader> int readInTransaction(Reader read) {
    KeptConnection connection;
    if (!connection.isOpen()) {
        return kFailed;
    }
    run(connection, "begin;");
    const int result = read(connection);
    connection.resetStatements();
    run(connection, "commit;");
    return result;
}

// The query on the service's events (of the start when withStart is set)
// with the condition bound; null when it cannot run.
Statement *serviceQuery(KeptConnection &connection, const std::string &query,
                        const ServiceCondition &condition, bool withStart) {
    const std::string sql =
        query + " where " DB_SERVICE_KEY_CONDITION + (withStart ? " and start_time = ?" : "");
    Statement *statement = connection.statement(sql);
    if (statement == nullptr || condition.bind(*statement, withStart) != SQLITE_OK) {
        return nullptr;
    }
    return statement;
}

// The first step of the query: SQLITE_ROW, SQLITE_DONE, or -1 when the
// statement cannot run.
int firstStep(Statement *statement) {
    return statement != nullptr ? statement->step() : kFailed;
}

int serviceHasRows(KeptConnection &connection, const std::string &query,
                   const ServiceCondition &condition) {
    switch (firstStep(serviceQuery(connection, query, condition, false))) {
    case SQLITE_ROW:
        return EPG_VERSION_OTHER_START;
    case SQLITE_DONE:
        return EPG_VERSION_NO_SERVICE;
    default:
        return kFailed;
    }
}

int storedVersion(KeptConnection &connection, const char *table, const ServiceCondition &condition,
                  uint8_t *version) {
    const std::string query = std::string("select version_number from ") + table;
    Statement *statement = serviceQuery(connection, query, condition, true);
    switch (firstStep(statement)) {
    case SQLITE_ROW:
        *version = static_cast<uint8_t>(sqlite3_column_int(statement->handle(), 0));
        return EPG_VERSION_FOUND;
    case SQLITE_DONE:
        return serviceHasRows(connection, query, condition);
    default:
        return kFailed;
    }
}

int loadEvents(KeptConnection &connection, const EPG_ServiceId_t &service,
               EPG_EventRefList_t *events) {
    Statement *statement = connection.statement(
        "select start_time,duration from " DB_TABLE_SCH_EVENT " where " DB_SERVICE_KEY_CONDITION);
    if (statement == nullptr || ServiceCondition(service).bind(*statement, false) != SQLITE_OK) {
        return kFailed;
    }
    int result;
    while ((result = statement->step()) == SQLITE_ROW) {
        const auto start = static_cast<uint32_t>(sqlite3_column_int64(statement->handle(), 0));
        const auto duration = static_cast<uint32_t>(sqlite3_column_int64(statement->handle(), 1));
        if (EPG_EventRefListAppend(events, &service, start, duration) != 0) {
            return kFailed;
        }
    }
    return result == SQLITE_DONE ? 0 : kFailed;
}

// Moves the entries of from to the end of to.
void appendList(EPG_EventRefList_t *to, const EPG_EventRefList_t &from) {
    if (from.m_pstHead == nullptr) {
        return;
    }
    if (to->m_pstTail != nullptr) {
        to->m_pstTail->m_pstNext = from.m_pstHead;
    } else {
        to->m_pstHead = from.m_pstHead;
    }
    to->m_pstTail = from.m_pstTail;
}

// The stored schedule events of the service that a new event (start,
// duration) replaces: those it overlaps (the stored start strictly inside
// the new event, or the new start strictly inside the stored event) and,
// with the window flag, those outside the guide window. One look-up in the
// index of the service's events by their numeric start, which also holds
// the stored texts, so no row of the table is read.
int findReplaced(KeptConnection &connection, const EPG_ServiceId_t &service, int64_t start,
                 int64_t duration, bool window, EPG_EventRefList_t *replaced) {
    int64_t windowStart = 0;
    int64_t windowEnd = 0;
    EPG_GetGuideWindow(&windowStart, &windowEnd);
    const std::string s = DB_EVENT_START_NUMBER;
    const std::string end = s + " + " DB_EVENT_DURATION_NUMBER;
    Statement *statement =
        connection.statement("select start_time, duration from " DB_TABLE_SCH_EVENT
                             " where " DB_SERVICE_KEY_CONDITION " and ((" +
                             s + " > ?4 and " + s + " < ?5) or (" + s + " < ?4 and " + end +
                             " > ?4) or (?6 and (" + end + " < ?7 or " + s + " > ?8)))");
    if (statement == nullptr || ServiceCondition(service).bind(*statement, false) != SQLITE_OK ||
        statement->bind({BoundValue::ofInteger(start), BoundValue::ofInteger(start + duration),
                         BoundValue::ofInteger(window ? 1 : 0), BoundValue::ofInteger(windowStart),
                         BoundValue::ofInteger(windowEnd)},
                        4) != SQLITE_OK) {
        return kFailed;
    }
    int result;
    while ((result = statement->step()) == SQLITE_ROW) {
        const auto storedStart =
            static_cast<uint32_t>(sqlite3_column_int64(statement->handle(), 0));
        const auto storedDuration =
            static_cast<uint32_t>(sqlite3_column_int64(statement->handle(), 1));
        if (EPG_EventRefListAppend(replaced, &service, storedStart, storedDuration) != 0) {
            return kFailed;
        }
    }
    return result == SQLITE_DONE ? 0 : kFailed;
}

} // namespace

extern "C" int EPG_GetStoredEventVersion(uint32_t kind, const EPG_ServiceId_t *service,
                                         uint32_t startTime, uint8_t *version) {
    const tavello::epg::EventTables *tables = tavello::epg::eventTablesOf(static_cast<int>(kind));
    if (tables == nullptr || service == nullptr || version == nullptr) {
        return kFailed;
    }
    const ServiceCondition condition(*service, startTime);
    return readInTransaction([&](KeptConnection &connection) {
        return storedVersion(connection, tables->event, condition, version);
    });
}

extern "C" int EPG_LoadServiceEvents(const EPG_ServiceId_t *service, EPG_EventRefList_t *events) {
    if (service == nullptr || events == nullptr) {
        return kFailed;
    }
    EPG_EventRefList_t loaded{};
    const int result = readInTransaction(
        [&](KeptConnection &connection) { return loadEvents(connection, *service, &loaded); });
    if (result != 0) {
        EPG_EventRefListFree(&loaded);
        return kFailed;
    }
    appendList(events, loaded);
    return 0;
}

extern "C" int EPG_FindOverlappingEvents(const EPG_ServiceId_t *service, uint32_t startTime,
                                         uint32_t duration, uint32_t kind,
                                         EPG_EventRefList_t *deleteList, int windowFlag) {
    if (kind != tavello::epg::kSchedule || service == nullptr || deleteList == nullptr) {
        return kFailed;
    }
    EPG_EventRefList_t replaced{};
    const int result = readInTransaction([&](KeptConnection &connection) {
        return findReplaced(connection, *service, startTime, duration, windowFlag != 0, &replaced);
    });
    if (result != 0 || replaced.m_pstHead == nullptr) {
        EPG_EventRefListFree(&replaced);
        return kFailed;
    }
    appendList(deleteList, replaced);
    return kEventsFound;
}
