// The present/next lookup of the media information panel: the present
// event's title, time and progress, the next event, the extended
// description and the genre text, read from the present/following tables
// of the guide database.
#include "media_info_view.h"

#include "dvb_text.h"
#include "kv_player_manager.h"

#include "si/epg_query.h"
#include "si/epg_time.h"

#include <QByteArray>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kNameBufferBytes = 256;
// Counted in bytes of the joined UTF-8 text, separators included, so an umlaut takes two.
constexpr int kGenreTextMax = 99;
constexpr char kGenreSeparator[] = "  ";

// The condition pairs of one lookup; the values live as long as the pairs.
class EventConditions {
public:
    // The column name is kept as a pointer and must outlive this object, as the string literals
    // passed here do; the value is held in its own QByteArray.
    void Add(const char *column, const QByteArray &value) {
        m_columns.push_back(column);
        m_values.push_back(value);
    }
    // Valid until the next Add.
    EPG_QueryCondition Condition() {
        // The pairs point into m_values and the result points into m_pairs, so they are rebuilt
        // for each query and this object must outlive the use of the condition.
        m_pairs.clear();
        for (size_t i = 0; i < m_columns.size(); ++i) {
            m_pairs.push_back(DB_FieldPair{m_columns[i], m_values[i].constData(), 0});
        }
        return EPG_QueryCondition{EPG_CONDITION_PAIRS, 0, static_cast<uint32_t>(m_pairs.size()),
                                  m_pairs.data()};
    }

private:
    std::vector<const char *> m_columns;
    std::vector<QByteArray> m_values;
    std::vector<DB_FieldPair> m_pairs;
};

// One query of the present/following tables; the result is released with
// the object.
class EventResult {
public:
    // m_output starts zeroed, so a query that fills in nothing yields no blocks and the callers'
    // loops simply do not run.
    EventResult(uint32_t mask, EventConditions &conditions) {
        EPG_QueryCondition condition = conditions.Condition();
        const EPG_EventQuery query{0, mask, 0, &condition};
        EPG_QueryEvents(&query, &m_output);
    }
    ~EventResult() { EPG_FreeOutputEvent(&m_output); }
    // A copy would hold the same result pointers and release them a second time.
    EventResult(const EventResult &) = delete;
    EventResult &operator=(const EventResult &) = delete;

    uint32_t Blocks() const {
        return m_output.m_pstBlocks != nullptr ? m_output.m_dwBlockCount : 0;
    }
    // The block number is not checked here: it must be below Blocks(), as the row number given to
    // Row must be below Rows(block).
    uint32_t Rows(uint32_t block) const {
        const EPG_EventResults_t &rows = m_output.m_pstBlocks[block];
        return rows.m_pRows != nullptr ? rows.m_dwRowCount : 0;
    }
    // What the row's m_pItem points to depends on the mask of the query; the caller casts it to
    // the matching record type.
    const EPG_SingleEvent_t &Row(uint32_t block, uint32_t row) const {
        return static_cast<const EPG_SingleEvent_t *>(m_output.m_pstBlocks[block].m_pRows)[row];
    }

private:
    EPG_OutputEvent m_output{};
};

QString HourMinuteText(int64_t seconds) {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EPG_SecondsToDate(seconds, &year, &month, &day, &hour, &minute, &second);
    // Both parts are padded to two digits, so five past nine reads 09:05.
    return QString::asprintf("%02d:%02d", hour, minute);
}

// The genre descriptions of a main genre in the language, appended to
// genre; false when one did not fit (the genre step ends).
bool AppendGenres(int level1, const char *language, QByteArray &genre) {
    EventConditions conditions;
    conditions.Add("content_nibble_level_1", QByteArray::number(level1));
    // Level 2 is fixed at 0, so programmes that differ only in their second nibble get the same
    // main genre text.
    conditions.Add("content_nibble_level_2", QByteArrayLiteral("0"));
    conditions.Add("ISO_639_language_code", QByteArray(language));
    const EventResult genres(EPG_RESULT_GENRE, conditions);
    // An unknown genre is no reason to stop: true lets the caller go on with the next content row.
    if (genres.Blocks() == 0) {
        return true;
    }
    for (uint32_t r = 0; r < genres.Rows(0); ++r) {
        const auto *item = static_cast<const EPG_Genre_t *>(genres.Row(0, r).m_pItem);
        if (item == nullptr) {
            continue;
        }
        const QByteArray description(item->m_acDescription,
                                     qMin<int>(item->m_wDescriptionLen, EPG_GENRE_TEXT_MAX));
        const QByteArray appended =
            genre.isEmpty() ? description : genre + kGenreSeparator + description;
        // The joined text is measured before it replaces genre, so a description is never cut.
        // With 60 bytes present and 2 for the separator, 37 more make 99 and fit; 38 do not, and
        // genre keeps its 60.
        if (appended.size() > kGenreTextMax) {
            return false;
        }
        genre = appended;
    }
    return true;
}

} // namespace

// Works in steps: the short events give the present and the next event, then the present event's
// start time narrows the queries for description and genre. It reads the play list entry directly;
// SetChannelInfo and UpdateChannelInfo check the lock before they get here.
void MediaInfoView::LoadEventDetails(PlaylistItemInfo *info) {
    if (info == nullptr || info->pServiceInfo == nullptr || info->pChannelsItem == nullptr) {
        return;
    }
    const ServiceKey &key = info->pServiceInfo->m_stService;
    const ChannelsItem &record = *info->pChannelsItem;
    // A missing name is treated as an empty one, so it can match only a row whose name is empty
    // too.
    const QByteArray presentName(record.eventName != nullptr ? record.eventName : "");
    EventConditions conditions;
    conditions.Add("original_network_id", QByteArray::number(key.m_dwNetId));
    conditions.Add("tansport_stream_id", QByteArray::number(key.m_dwTsId));
    conditions.Add("service_id", QByteArray::number(key.m_dwServiceId));

    bool presentFound = false;
    bool nextFound = false;
    int64_t presentStart = 0;
    {
        const EventResult events(EPG_RESULT_SHORT_EVENT, conditions);
        // The search ends early only when both events are found; finding one of them keeps it
        // going.
        for (uint32_t b = 0; b < events.Blocks() && !(presentFound && nextFound); ++b) {
            for (uint32_t r = 0; r < events.Rows(b) && !(presentFound && nextFound); ++r) {
                const EPG_SingleEvent_t &row = events.Row(b, r);
                const auto *item = static_cast<const EPG_ShortEvent_t *>(row.m_pItem);
                if (item == nullptr) {
                    continue;
                }
                char name[kNameBufferBytes] = {};
                std::memcpy(name, item->m_acEventName, item->m_bEventNameLen);
                const QByteArray rowName(name, item->m_bEventNameLen);
                const auto start = static_cast<int64_t>(row.m_qwStartTime);
                const QString time = HourMinuteText(start) + QStringLiteral(" - ") +
                                     HourMinuteText(start + row.m_dwDuration);
                const int64_t now = EPG_GetCurrentTime();
                // Name and start time must both agree with the play list record. The names are
                // compared as raw bytes, before DvbStringToQString decodes them for display.
                if (rowName == presentName && start == record.startTime) {
                    SetTitleText(DvbStringToQString(name, item->m_bEventNameLen));
                    SetTimeText(time);
                    presentStart = start;
                    presentFound = true;
                    // The stored duration may be 0: then there is no progress.
                    if (row.m_dwDuration > 0) {
                        // With a start of 1000, a duration of 3600 and a present time of 1900 this
                        // is 900 * 100 / 3600 = 25. A result outside the bar's range, as after the
                        // event's end, leaves the bar alone.
                        const int64_t progress = (now - start) * 100 / int64_t{row.m_dwDuration};
                        if (progress >= progressBar->minimum() &&
                            progress <= progressBar->maximum()) {
                            SetProgress(static_cast<int>(progress));
                        }
                    }
                } else if (start >= record.startTime && start > now) {
                    SetNextTitle(DvbStringToQString(name, item->m_bEventNameLen));
                    SetNextTimeText(tr("Next ") + time);
                    nextFound = true;
                }
            }
        }
    }
    // Without the present event there is no start time to search by: description and genre keep
    // their content, while a next event found above stays shown.
    if (!presentFound) {
        return;
    }
    // Added to the three service conditions, which stay in force for both queries below.
    conditions.Add("start_time", QByteArray::number(static_cast<qlonglong>(presentStart)));

    {
        const EventResult texts(EPG_RESULT_EXTENDED_EVENT, conditions);
        bool described = false;
        for (uint32_t b = 0; b < texts.Blocks() && !described; ++b) {
            for (uint32_t r = 0; r < texts.Rows(b) && !described; ++r) {
                const auto *item =
                    static_cast<const EPG_ExtendedEvent_t *>(texts.Row(b, r).m_pItem);
                // Rows without text are passed over; the first one with text supplies the
                // description.
                if (item != nullptr && item->m_wTextLen > 0) {
                    SetDescription(DvbStringToQString(
                        item->m_acText, qMin<size_t>(item->m_wTextLen, EPG_EXTENDED_TEXT_MAX)));
                    described = true;
                }
            }
        }
    }

    // Language 1 selects the English genre texts, every other value the German ones.
    const char *language = KvPlayerManager::GetInstance()->GetOsdLanguage() == 1 ? "eng" : "deu";
    QByteArray genre;
    const EventResult contents(EPG_RESULT_CONTENT, conditions);
    for (uint32_t b = 0; b < contents.Blocks(); ++b) {
        bool fits = true;
        for (uint32_t r = 0; r < contents.Rows(b) && fits; ++r) {
            const auto *item = static_cast<const EPG_Content_t *>(contents.Row(b, r).m_pItem);
            if (item != nullptr) {
                // The main genre is the upper half of the byte: 0x51 gives 5.
                fits = AppendGenres(item->m_bContentNibbles >> 4, language, genre);
            }
        }
        // Without a description in the language the genre line stays.
        if (!genre.isEmpty()) {
            SetGenreText(QString::fromUtf8(genre));
        }
        // The text gathered so far is already on the label. Otherwise genre carries over, and the
        // next block extends it.
        if (!fits) {
            break;
        }
    }
}
