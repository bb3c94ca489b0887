/*
 * Writes event nodes as rows of five tables: one row in the event table, then one for each short
 * event, extended event, content and component item. prepare must succeed first, as it compiles
 * the five inserts that are then reused for every row. writeSection follows the node links and
 * calls write, which builds one EventKey per event and shares it among that event's rows. The
 * first result other than SQLITE_OK stops the work and is returned. Rows written before it stay in
 * place until the caller rolls back, since no transaction is handled here.
 */
#include "epg_event_writer.h"

#include "stick/db/db_decimal.h"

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

// The statement names no columns, so values must be bound in the column order of the schema. The
// count comes from the schema too: a table of three columns gives "values(?,?,?)".
std::string insertStatement(const char *table) {
    int columns = 0;
    DB_GetTableColumns(table, &columns);
    std::string sql = std::string("insert into ") + table + " values(";
    for (int i = 0; i < columns; ++i) {
        sql += i == 0 ? "?" : ",?";
    }
    return sql + ")";
}

// The length is bounded by the array, so a code that fills it without a terminator is not read
// past its end.
BoundValue language(const char (&code)[EPG_LANGUAGE_BYTES]) {
    return BoundValue::ofText(code, strnlen(code, EPG_LANGUAGE_BYTES));
}

// The stored length is capped at the limit, so a count larger than the field's text cannot take in
// the bytes behind it.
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
    // The six numbers are turned into decimal text once per event, however many item rows repeat
    // them.
    explicit EventKey(const EPG_EventNode_t &event)
        : tsId_(event.m_wTsId), onId_(event.m_wOnId), serviceId_(event.m_wServiceId),
          eventId_(event.m_wEventId), start_(event.m_dwStartTime), duration_(event.m_dwDuration) {}

    // Binds "0" and the key to the parameters 1 to 7.
    int bind(Statement &statement) const {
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

// Must run before writeSection, with db staying open as long as the statements are used. Any
// failure gives -1 in place of the SQLite code.
int EventWriter::prepare(sqlite3 *db, const EventTables &tables) {
    const std::pair<Statement *, const char *> statements[] = {
        {&event_, tables.event},
        {&shortEvent_, tables.shortEvent},
        {&extendedEvent_, tables.extendedEvent},
        {&content_, tables.content},
        {&component_, tables.component},
    };
    for (const auto &[statement, table] : statements) {
        if (statement->prepare(db, insertStatement(table)) != SQLITE_OK) {
            return kFailed;
        }
    }
    return SQLITE_OK;
}

// An insert that worked ends in SQLITE_DONE, not SQLITE_OK. Mapping it to SQLITE_OK lets the
// callers test binding and stepping the same way.
int EventWriter::finish(Statement &statement) {
    const int result = statement.step();
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

// The event table has the version between service id and event id, so EventKey::bind does not fit
// here and the ten values are bound one by one. The decimals are named locals and so outlive the
// step in finish.
int EventWriter::insertEvent(const EPG_EventNode_t &event, const EventKey &key) {
    const DecimalText version(event.m_bVersion);
    const DecimalText runningStatus(event.m_bRunningStatus);
    const DecimalText freeCaMode(event.m_bFreeCaMode);
    // SQLite refuses to bind to a statement that has been stepped and not reset, and this one is
    // used again for each event.
    event_.reset();
    const int result = event_.bind({BoundValue::ofText("0"), number(key.tsId()), number(key.onId()),
                                    number(key.serviceId()), number(version), number(key.eventId()),
                                    number(key.start()), number(key.duration()),
                                    number(runningStatus), number(freeCaMode)});
    return result == SQLITE_OK ? finish(event_) : result;
}

int EventWriter::insertItem(Statement &statement, const EventKey &key,
                            std::initializer_list<BoundValue> values) {
    // The key takes parameters 1 to 7, so the item's own values start at 8; the three of a short
    // event fill 8 to 10.
    constexpr int kFirstItemColumn = 8;
    statement.reset();
    int result = key.bind(statement);
    if (result == SQLITE_OK) {
        result = statement.bind(values, kFirstItemColumn);
    }
    return result == SQLITE_OK ? finish(statement) : result;
}

// Every loop tests the result, so a failed event row or item keeps all later items from being
// tried. A count of zero writes no rows of that kind.
int EventWriter::write(const EPG_EventNode_t &event) {
    const EventKey key(event);
    int result = insertEvent(event, key);
    // The count comes with the node and is capped at the array's size before it is used as an
    // index bound.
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
        // The two single blanks fill columns 9 and 10, which have no value in the node; without
        // them the text would land in column 9 and not in 11.
        result = insertItem(extendedEvent_, key,
                            {language(item.m_acLanguage), BoundValue::ofText(" "),
                             BoundValue::ofText(" "),
                             text(item.m_acText, item.m_wTextLen, EPG_EXTENDED_TEXT_MAX)});
    }
    const int contents = std::min<int>(event.m_bContentCount, EPG_MAX_CONTENTS);
    for (int i = 0; i < contents && result == SQLITE_OK; ++i) {
        const EPG_Content_t &item = event.m_astContents[i];
        // Each byte packs two values, the high nibble first: 0x53 is stored as level 5 and level
        // 3.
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

// An empty chain returns SQLITE_OK without an insert. These are plain inserts, so older rows of
// the same event are not replaced here.
int EventWriter::writeSection(const EPG_EitHeader_t &section) {
    int result = SQLITE_OK;
    for (const EPG_EventNode_t *event = section.m_pstEvents;
         event != nullptr && result == SQLITE_OK; event = event->m_pstNext) {
        result = write(*event);
    }
    return result;
}

} // namespace tavello::epg
