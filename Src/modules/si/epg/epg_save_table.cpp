/*
 * Stores parsed NIT, SDT and EIT records as database rows. EPG_SaveTableToDB picks the writer by
 * table type; NIT and SDT rows are single inserts, while both event savers go through saveEvents,
 * which owns the connection and the transaction. Inside it an EventWriter is prepared once and
 * then walks the section's chain, reusing its five statements for each event and its items. SQLite
 * codes travel up unchanged to saveEvents, which commits on SQLITE_OK and otherwise rolls back and
 * answers -1.
 */
#include "epg_save_table.h"

#include "epg_service_row.h"
#include "runtime/sm_trace.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_decimal.h"
#include "stick/db/db_operations.h"
#include "stick/db/db_schema.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace tavello::epg {

using db::BoundValue;
using db::DecimalText;
using db::Statement;

namespace {

constexpr int kFailed = -1;

// Builds one placeholder per column of the table, so three columns give "insert into t
// values(?,?,?)". No column is named, which means values reach their columns by position alone:
// the bind lists below must follow the column order of the tables.
std::string insertStatement(const char *table) {
    int columns = 0;
    DB_GetTableColumns(table, &columns);
    std::string sql = std::string("insert into ") + table + " values(";
    for (int i = 0; i < columns; ++i) {
        sql += i == 0 ? "?" : ",?";
    }
    return sql + ")";
}

// The array reference carries the field's size, so a code that fills the whole field without a
// zero byte is still read within its bounds.
BoundValue language(const char (&code)[EPG_LANGUAGE_BYTES]) {
    return BoundValue::ofText(code, strnlen(code, EPG_LANGUAGE_BYTES));
}

// The length comes from the record and is cut to the limit of the field, so a larger count does
// not read past it.
BoundValue text(const char *bytes, size_t length, size_t limit) {
    return BoundValue::ofText(bytes, std::min(length, limit));
}

BoundValue number(const DecimalText &decimal) {
    return decimal.bound();
}

} // namespace

// The columns that every row of an event repeats after column_number:
// transport stream id, original network id, service id, event id, start
// time and duration.
class EventKey {
public:
    explicit EventKey(const EPG_EventNode_t &event)
        : tsId_(event.m_wTsId), onId_(event.m_wOnId), serviceId_(event.m_wServiceId),
          eventId_(event.m_wEventId), start_(event.m_dwStartTime), duration_(event.m_dwDuration) {}

    // Binds "0" and the key to the parameters 1 to 7.
    int bind(Statement &statement) const {
        // These seven values open every item row; insertItem continues right behind them, so
        // adding or removing one here also moves kFirstItemColumn.
        return statement.bind({BoundValue::ofText("0"), number(tsId_), number(onId_),
                               number(serviceId_), number(eventId_), number(start_),
                               number(duration_)});
    }
    const DecimalText &tsId() const { return tsId_; }
    const DecimalText &onId() const { return onId_; }
    const DecimalText &serviceId() const { return serviceId_; }
    const DecimalText &eventId() const { return eventId_; }
    const DecimalText &start() const { return start_; }
    const DecimalText &duration() const { return duration_; }

private:
    DecimalText tsId_, onId_, serviceId_, eventId_, start_, duration_;
};

int EventWriter::prepare(sqlite3 *db, const EventTables &tables) {
    // Pairs each statement with the table it will insert into; the writer's methods rely on this
    // pairing, since a statement no longer names its table to them.
    const std::pair<Statement *, const char *> statements[] = {
        {&event_, tables.event},
        {&shortEvent_, tables.shortEvent},
        {&extendedEvent_, tables.extendedEvent},
        {&content_, tables.content},
        {&component_, tables.component},
    };
    for (const auto &[statement, table] : statements) {
        // The first failure ends the loop with the later statements unprepared, so the writer must
        // not be used after a result other than SQLITE_OK.
        if (statement->prepare(db, insertStatement(table)) != SQLITE_OK) {
            return kFailed;
        }
    }
    return SQLITE_OK;
}

// An insert returns no rows, so a completed step reports SQLITE_DONE. Mapping that to SQLITE_OK
// lets callers test one success value for binding and stepping alike.
int EventWriter::finish(Statement &statement) {
    const int result = statement.step();
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

int EventWriter::insertEvent(const EPG_EventNode_t &event, const EventKey &key) {
    // These texts are locals that stay alive until finish has run the insert, as the key's texts
    // do in the caller.
    const DecimalText version(event.m_bVersion);
    const DecimalText runningStatus(event.m_bRunningStatus);
    const DecimalText freeCaMode(event.m_bFreeCaMode);
    // SQLite refuses new bindings on a statement that has been stepped and not reset, and this one
    // is reused for each event of the section.
    event_.reset();
    // The key is spelled out rather than bound through EventKey::bind because the version sits
    // between service id and event id in this table, which shifts the later key columns by one.
    const int result = event_.bind({BoundValue::ofText("0"), number(key.tsId()), number(key.onId()),
                                    number(key.serviceId()), number(version), number(key.eventId()),
                                    number(key.start()), number(key.duration()),
                                    number(runningStatus), number(freeCaMode)});
    return result == SQLITE_OK ? finish(event_) : result;
}

int EventWriter::insertItem(Statement &statement, const EventKey &key,
                            std::initializer_list<BoundValue> values) {
    // Parameters count from 1 and the key takes 1 to 7, so the first value of an item is parameter
    // 8.
    constexpr int kFirstItemColumn = 8;
    statement.reset();
    int result = key.bind(statement);
    if (result == SQLITE_OK) {
        result = statement.bind(values, kFirstItemColumn);
    }
    return result == SQLITE_OK ? finish(statement) : result;
}

int EventWriter::write(const EPG_EventNode_t &event) {
    // Built once per event and shared by all its rows, which therefore carry identical ids, start
    // and duration.
    const EventKey key(event);
    int result = insertEvent(event, key);
    // The count is a field of the record and may exceed the array, so it is capped at the array's
    // size here and for the other item kinds below. Each loop also tests the result, so after a
    // failure the remaining loops do not run and the first error code is returned.
    const int shortEvents = std::min<int>(event.m_bShortEventCount, EPG_MAX_SHORT_EVENTS);
    for (int i = 0; i < shortEvents && result == SQLITE_OK; ++i) {
        const EPG_ShortEvent_t &item = event.m_astShortEvents[i];
        result = insertItem(shortEvent_, key,
                            {language(item.m_acLanguage),
                             text(item.m_acEventName, item.m_bEventNameLen, EPG_NAME_MAX),
                             text(item.m_acDescription, item.m_bDescriptionLen, EPG_NAME_MAX)});
    }
    const int extendedEvents = std::min<int>(event.m_bExtendedEventCount, EPG_MAX_EXTENDED_EVENTS);
    for (int i = 0; i < extendedEvents && result == SQLITE_OK; ++i) {
        const EPG_ExtendedEvent_t &item = event.m_astExtendedEvents[i];
        // The two single spaces fill the columns between language and text, keeping the text in
        // its own position.
        result = insertItem(extendedEvent_, key,
                            {language(item.m_acLanguage), BoundValue::ofText(" "),
                             BoundValue::ofText(" "),
                             text(item.m_acText, item.m_wTextLen, EPG_EXTENDED_TEXT_MAX)});
    }
    const int contents = std::min<int>(event.m_bContentCount, EPG_MAX_CONTENTS);
    for (int i = 0; i < contents && result == SQLITE_OK; ++i) {
        const EPG_Content_t &item = event.m_astContents[i];
        // Each byte packs two values, high half first: 0x53 is stored as 5 and 3.
        const DecimalText level1(item.m_bContentNibbles >> 4), level2(item.m_bContentNibbles & 0xF);
        const DecimalText user1(item.m_bUserNibbles >> 4), user2(item.m_bUserNibbles & 0xF);
        result = insertItem(content_, key,
                            {number(level1), number(level2), number(user1), number(user2)});
    }
    const int components = std::min<int>(event.m_bComponentCount, EPG_MAX_COMPONENTS);
    for (int i = 0; i < components && result == SQLITE_OK; ++i) {
        const EPG_Component_t &item = event.m_astComponents[i];
        const DecimalText streamContent(item.m_bStreamContent), type(item.m_bComponentType),
            tag(item.m_bComponentTag);
        result = insertItem(
            component_, key,
            {number(streamContent), number(type), number(tag), language(item.m_acLanguage),
             text(item.m_acDescription, item.m_wDescriptionLen, EPG_COMPONENT_TEXT_MAX)});
    }
    return result;
}

int EventWriter::writeSection(const EPG_EitHeader_t &section) {
    int result = SQLITE_OK;
    // Stops at the first failing event; the rows already inserted are undone by the caller's
    // rollback, not here.
    for (const EPG_EventNode_t *event = section.m_pstEvents;
         event != nullptr && result == SQLITE_OK; event = event->m_pstNext) {
        result = write(*event);
    }
    return result;
}

namespace {

// A failure leaves no row of the section behind: the section's events stay
// unknown to the file and are written again when the section repeats.
int saveEvents(const EPG_EitHeader_t *header, int kind, const char *caller) {
    if (header == nullptr || header->m_pstEvents == nullptr) {
        return kFailed;
    }
    db::Connection connection;
    if (!connection.isOpen()) {
        return kFailed;
    }
    sqlite3 *file = connection.get();
    db::execute(file, "begin;");
    int result;
    {
        // The inner scope ends the writer and its statements before the transaction is closed,
        // because SQLite does not commit while a write statement is still in progress.
        EventWriter writer;
        result = writer.prepare(file, *eventTablesOf(kind));
        if (result == SQLITE_OK) {
            result = writer.writeSection(*header);
        }
    }
    if (result == SQLITE_OK) {
        result = db::execute(file, "commit;");
    }
    if (result != SQLITE_OK) {
        // Traced before the rollback, since sqlite3_errmsg describes the latest call on the
        // connection and the rollback would replace the message.
        sm_trace_l4(TRACE_MOD_EPG, "%s()- write failed (%d: %s), rolled back\r\n", caller, result,
                    sqlite3_errmsg(file));
        db::execute(file, "rollback;");
        return kFailed;
    }
    return 0;
}

} // namespace

} // namespace tavello::epg

using tavello::db::DecimalText;

extern "C" int EPG_SaveEitPfEvents(const EPG_EitHeader_t *header) {
    return tavello::epg::saveEvents(header, tavello::epg::kPresentFollowing, __func__);
}

extern "C" int EPG_SaveEitScheduleEvents(const EPG_EitHeader_t *header) {
    return tavello::epg::saveEvents(header, tavello::epg::kSchedule, __func__);
}

extern "C" int EPG_SaveNitRow(const EPG_NitHeader_t *header) {
    if (header == nullptr) {
        return -1;
    }
    const DecimalText version(header->m_bVersion), networkId(header->m_wNetworkId),
        onId(header->m_wOnId), tsId(header->m_wTsId);
    const DB_FieldPair pairs[] = {
        {"column_number", "0", 0},       version.pair("version_number"),
        networkId.pair("network_id"),    onId.pair("original_network_id"),
        tsId.pair("tansport_stream_id"),
    };
    // The 5 is the length of pairs and has to change with it. Any database error is reduced to -1.
    return DB_InsertRecord(DB_TABLE_NIT, pairs, 5) == 0 ? 0 : -1;
}

extern "C" int EPG_SaveTableToDB(uint32_t tableType, const void *header, uint32_t headerSize) {
    if (header == nullptr) {
        return -1;
    }
    // The header arrives untyped, so its size is compared with the record of the chosen type
    // before the cast. The check cannot tell the two event types apart, as both take the same
    // record; there the table type alone decides.
    switch (tableType) {
    case EPG_SAVE_NIT:
        return headerSize == sizeof(EPG_NitHeader_t)
                   ? EPG_SaveNitRow(static_cast<const EPG_NitHeader_t *>(header))
                   : -1;
    case EPG_SAVE_SDT:
        return headerSize == sizeof(EPG_SdtHeader_t)
                   ? EPG_SaveSdtRow(static_cast<const EPG_SdtHeader_t *>(header))
                   : -1;
    case EPG_SAVE_PF_EVENTS:
        return headerSize == sizeof(EPG_EitHeader_t)
                   ? EPG_SaveEitPfEvents(static_cast<const EPG_EitHeader_t *>(header))
                   : -1;
    case EPG_SAVE_SCHEDULE_EVENTS:
        return headerSize == sizeof(EPG_EitHeader_t)
                   ? EPG_SaveEitScheduleEvents(static_cast<const EPG_EitHeader_t *>(header))
                   : -1;
    default:
        return -1;
    }
}
