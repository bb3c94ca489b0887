/*
 * Shows the details of one guide event: time, name, description, genres and a Watch button.
 * ShowNowEvent(), ShowGuideEvent() and ShowSearchEvent() each take a service and a start time from
 * a different source, settle the Watch button and hand over to LoadEventDetails(), which queries
 * the guide with them. Each query runs through a GuideQuery, whose rows are valid while that
 * object lives. A label whose data is not found may keep its old text, so ClearInfo() has to run
 * first when the event changes.
 */
#include "channel_detailed_info_view.h"

#include "overlays/player/channel_logo_label.h"

#include "dvb_text.h"
#include "epg_programs_list_data_base.h"
#include "kv_player_manager.h"
#include "play_list_entry.h"
#include "play_list_mutex.h"

#include "si/epg_query.h"
#include "si/epg_time.h"

#include <QScrollBar>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

// The genre text holds at most this many bytes.
constexpr int kGenreTextMax = 99;

// One guide query; the result is freed when the object goes.
class GuideQuery {
public:
    // Writes the mask into the caller's query, so one query object can ask for several kinds of
    // result in turn.
    GuideQuery(EPG_EventQuery &query, uint32_t resultMask) {
        query.m_dwResultMask = resultMask;
        EPG_QueryEvents(&query, &output_);
    }
    ~GuideQuery() { EPG_FreeOutputEvent(&output_); }
    // A copy would free the same result a second time.
    GuideQuery(const GuideQuery &) = delete;
    GuideQuery &operator=(const GuideQuery &) = delete;

    // Zero without a block array, so that loops over the blocks never reach Rows().
    uint32_t BlockCount() const {
        return output_.m_pstBlocks != nullptr ? output_.m_dwBlockCount : 0;
    }
    // The rows of a block whose items are of the kind, else none.
    const EPG_SingleEvent_t *Rows(uint32_t block, uint32_t *count) const {
        const EPG_EventResults_t &results = output_.m_pstBlocks[block];
        *count = results.m_pRows != nullptr ? results.m_dwRowCount : 0;
        return static_cast<const EPG_SingleEvent_t *>(results.m_pRows);
    }

private:
    EPG_OutputEvent output_{};
};

// The kind recorded in the row decides whether its item may be read as Item; the caller has to
// pass the kind that belongs to that struct.
template <typename Item> const Item *ItemOf(const EPG_SingleEvent_t &row, uint32_t kind) {
    return row.m_dwItemKind == kind ? static_cast<const Item *>(row.m_pItem) : nullptr;
}

// Gives hours and minutes with leading zeros, such as 09:05; the date is dropped, so an event past
// midnight ends with a smaller clock time than it starts.
QString ClockOf(int64_t seconds) {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EPG_SecondsToDate(seconds, &year, &month, &day, &hour, &minute, &second);
    return QString::asprintf("%02d:%02d", hour, minute);
}

struct Date {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

Date DateOf(int64_t seconds) {
    Date date;
    int32_t hour = 0, minute = 0, second = 0;
    EPG_SecondsToDate(seconds, &date.year, &date.month, &date.day, &hour, &minute, &second);
    return date;
}

} // namespace

ChannelDetailedInfoView::ChannelDetailedInfoView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    m_nPlayListIndex = -1;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAutoFillBackground(false);
    RetranslateTexts();
    connect(BackPushButton, &QPushButton::clicked, this,
            &ChannelDetailedInfoView::BackPushButtonClickedSlot);
    connect(WatchPushButton, &QPushButton::clicked, this,
            &ChannelDetailedInfoView::WatchPushButtonClickedSlot);
}

void ChannelDetailedInfoView::RetranslateTexts() {
    BackPushButton->setText(tr("BACK"));
    WatchPushButton->setText(tr("WATCH"));
}

void ChannelDetailedInfoView::SetChannelLogo(const QString &logo) {
    ShowChannelLogo(ChannelLogoLabel, logo);
}

void ChannelDetailedInfoView::SetTimeText(const QString &text) {
    TimeLabel->setText(text);
}

void ChannelDetailedInfoView::SetNameText(const QString &text) {
    NameLabel->setText(text);
}

void ChannelDetailedInfoView::SetTypeText(const QString &text) {
    TypeLabel->setText(text);
}

void ChannelDetailedInfoView::SetDetailText(const QString &text) {
    DetailInfoLabel->setText(text);
}

void ChannelDetailedInfoView::ShowWatchButton() {
    WatchPushButton->show();
}

void ChannelDetailedInfoView::HideWatchButton() {
    WatchPushButton->hide();
}

void ChannelDetailedInfoView::SetPlayListIndex(int index) {
    m_nPlayListIndex = index;
}

int ChannelDetailedInfoView::GetPlayListIndex() const {
    return m_nPlayListIndex;
}

void ChannelDetailedInfoView::ClearInfo() {
    ChannelLogoLabel->clear();
    TimeLabel->clear();
    NameLabel->clear();
    TypeLabel->clear();
    DetailInfoLabel->clear();
    // The next event's text starts at its top again.
    scrollArea->verticalScrollBar()->setValue(0);
}

void ChannelDetailedInfoView::BackPushButtonClickedSlot() {
    emit BackPushButtonClickedSig();
}

void ChannelDetailedInfoView::WatchPushButtonClickedSlot() {
    emit WatchPushButtonClickedSig();
}

void ChannelDetailedInfoView::ShowNowEvent(PlaylistItemInfo *entry) {
    // Comes before the checks, so the button also shows when the entry has no event data.
    ShowWatchButton();
    if (entry == nullptr || entry->pServiceInfo == nullptr || entry->pChannelsItem == nullptr) {
        return;
    }
    const ServiceKey key = entry->pServiceInfo->m_stService;
    int64_t startTime = 0;
    {
        // The guide refresh thread writes the present event's times.
        PlayListLock lock;
        // The lock covers this read alone and is released before the guide queries run.
        startTime = entry->pChannelsItem->startTime;
    }
    LoadEventDetails(key.m_dwNetId, key.m_dwTsId, key.m_dwServiceId, startTime, 0);
}

void ChannelDetailedInfoView::ShowGuideEvent(EpgServiceEntry *service, int year, int month, int day,
                                             int weekday, int eventIndex) {
    if (service == nullptr || service->dayList == nullptr) {
        return;
    }
    const EpgEventEntry *event = nullptr;
    // eventIndex counts within the list of the day whose date and weekday all match. Days with a
    // missing list, an index out of range or an empty slot are passed over, and the first fit
    // wins.
    for (const EpgDayEntry *entry : *service->dayList) {
        if (entry == nullptr || entry->year != year || entry->month != month || entry->day != day ||
            entry->weekDay != weekday || entry->eventList == nullptr || eventIndex < 0 ||
            eventIndex >= entry->eventList->size() || entry->eventList->at(eventIndex) == nullptr) {
            continue;
        }
        event = entry->eventList->at(eventIndex);
        break;
    }
    // Without an event or a start time the view stays as it is, Watch button included.
    if (event == nullptr || event->startTime == 0) {
        return;
    }
    SetWatchByTime(event->startTime, event->endTime, year, month, day);
    const ServiceKey &key = service->serviceKey;
    LoadEventDetails(key.m_dwNetId, key.m_dwTsId, key.m_dwServiceId, event->startTime, 1);
}

int ChannelDetailedInfoView::ShowSearchEvent(ServiceKey key, ChannelsItem *record) {
    // A record without start or duration leaves the view alone; the result is 0 in either case.
    if (record == nullptr || record->startTime == 0 || record->duration == 0) {
        return 0;
    }
    const Date today = DateOf(static_cast<int64_t>(EPG_GetCurrentTime()));
    SetWatchByTime(record->startTime, record->endTime, today.year, today.month, today.day);
    LoadEventDetails(key.m_dwNetId, key.m_dwTsId, key.m_dwServiceId, record->startTime, 1);
    return 0;
}

void ChannelDetailedInfoView::SetWatchByTime(int64_t startTime, int64_t endTime, int year,
                                             int month, int day) {
    const auto now = static_cast<int64_t>(EPG_GetCurrentTime());
    const Date start = DateOf(startTime);
    // An event begun at 23:30 on the day before the given one gets no button, even while it runs.
    const bool startedThatDay = start.year == year && start.month == month && start.day == day;
    // The end is exclusive: an event from 20:00 to 21:00 has the button at 20:00:00 and no longer
    // at 21:00:00.
    if (startedThatDay && startTime <= now && now < endTime) {
        ShowWatchButton();
    } else {
        HideWatchButton();
    }
}

// Looks the event up by service and exact start time; table 1 means the schedule, other values the
// present/following table. Three queries with the same condition fetch the short event, the
// extended text and the content codes, and a further one per content row fetches genre names. The
// result is 0 whether or not anything was found.
int ChannelDetailedInfoView::LoadEventDetails(uint16_t networkId, uint16_t tsId, uint16_t serviceId,
                                              int64_t startTime, int table) {
    // The pairs below point at these buffers, so they have to outlive the queries. 65535 and its
    // terminator take 6 of the 8 bytes, and the longest 64-bit number 21 of the 24.
    char networkText[8];
    char tsText[8];
    char serviceText[8];
    char startText[24];
    std::snprintf(networkText, sizeof(networkText), "%d", int{networkId});
    std::snprintf(tsText, sizeof(tsText), "%d", int{tsId});
    std::snprintf(serviceText, sizeof(serviceText), "%d", int{serviceId});
    // The whole value: guide times go past 2038.
    std::snprintf(startText, sizeof(startText), "%" PRId64, startTime);
    DB_FieldPair eventPairs[] = {{"original_network_id", networkText, 0},
                                 {"tansport_stream_id", tsText, 0},
                                 {"service_id", serviceText, 0},
                                 {"start_time", startText, 0}};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 4, eventPairs};
    EPG_EventQuery query{table == 1 ? uint32_t{EPG_TABLE_SCHEDULE}
                                    : uint32_t{EPG_TABLE_PRESENT_FOLLOWING},
                         0, 0, &condition};

    {
        GuideQuery events(query, EPG_RESULT_SHORT_EVENT);
        for (uint32_t b = 0; b < events.BlockCount(); ++b) {
            uint32_t count = 0;
            const EPG_SingleEvent_t *rows = events.Rows(b, &count);
            if (count == 0) {
                continue;
            }
            // The first row of the first block that has rows is the one used; nothing after it is
            // looked at, even if it is of another kind.
            const EPG_SingleEvent_t &row = rows[0];
            if (const auto *item = ItemOf<EPG_ShortEvent_t>(row, EPG_ITEM_SHORT_EVENT)) {
                SetDetailText(
                    DvbStringToQString(item->m_acDescription,
                                       std::min<size_t>(item->m_bDescriptionLen, EPG_NAME_MAX)));
                const auto start = static_cast<int64_t>(row.m_qwStartTime);
                // 20:15 plus 5400 seconds shows "20:15 - 21:45".
                const int64_t end = start + row.m_dwDuration;
                SetNameText(DvbStringToQString(
                    item->m_acEventName, std::min<size_t>(item->m_bEventNameLen, EPG_NAME_MAX)));
                SetTimeText(ClockOf(start) + QStringLiteral(" - ") + ClockOf(end));
            }
            break;
        }
    }

    {
        GuideQuery extended(query, EPG_RESULT_EXTENDED_EVENT);
        // The first text that is not empty replaces the short description set above; without one,
        // that description stays.
        bool found = false;
        for (uint32_t b = 0; b < extended.BlockCount() && !found; ++b) {
            uint32_t count = 0;
            const EPG_SingleEvent_t *rows = extended.Rows(b, &count);
            for (uint32_t r = 0; r < count && !found; ++r) {
                const auto *item = ItemOf<EPG_ExtendedEvent_t>(rows[r], EPG_ITEM_EXTENDED_EVENT);
                if (item != nullptr && item->m_wTextLen != 0) {
                    SetDetailText(DvbStringToQString(
                        item->m_acText, std::min<size_t>(item->m_wTextLen, EPG_EXTENDED_TEXT_MAX)));
                    found = true;
                }
            }
        }
    }

    const char *language =
        KvPlayerManager::GetInstance()->GetOsdLanguage() == KvPlayerManager::kEnglish ? "eng"
                                                                                      : "deu";
    GuideQuery contents(query, EPG_RESULT_CONTENT);
    QByteArray genres;
    bool full = false;
    for (uint32_t b = 0; b < contents.BlockCount() && !full; ++b) {
        uint32_t count = 0;
        const EPG_SingleEvent_t *rows = contents.Rows(b, &count);
        for (uint32_t r = 0; r < count && !full; ++r) {
            const auto *content = ItemOf<EPG_Content_t>(rows[r], EPG_ITEM_CONTENT);
            if (content == nullptr) {
                continue;
            }
            char level1[4];
            // The upper four bits are the main genre: 0x23 gives "2".
            std::snprintf(level1, sizeof(level1), "%d", content->m_bContentNibbles >> 4);
            // Level 2 is fixed at 0, so the lower four bits have no part in the name.
            DB_FieldPair genrePairs[] = {{"content_nibble_level_1", level1, 0},
                                         {"content_nibble_level_2", "0", 0},
                                         {"ISO_639_language_code", language, 0}};
            EPG_QueryCondition genreCondition{EPG_CONDITION_PAIRS, 0, 3, genrePairs};
            // The shared query borrows the genre condition for this one run and gets its own back
            // at once; the query runs in the constructor, and genreCondition ends with this loop
            // pass.
            query.m_pstCondition = &genreCondition;
            GuideQuery names(query, EPG_RESULT_GENRE);
            query.m_pstCondition = &condition;
            if (names.BlockCount() == 0) {
                continue;
            }
            uint32_t nameCount = 0;
            const EPG_SingleEvent_t *nameRows = names.Rows(0, &nameCount);
            for (uint32_t n = 0; n < nameCount; ++n) {
                const auto *genre = ItemOf<EPG_Genre_t>(nameRows[n], EPG_ITEM_GENRE);
                if (genre == nullptr) {
                    continue;
                }
                // The copy ends at the first zero byte or the stated length, capped at the
                // maximum. A zero byte inside would hide the genres after it, since the joined
                // text is read as a C string.
                const QByteArray part(
                    genre->m_acDescription,
                    static_cast<int>(
                        strnlen(genre->m_acDescription,
                                std::min<size_t>(genre->m_wDescriptionLen, EPG_GENRE_TEXT_MAX))));
                const QByteArray added = genres.isEmpty() ? part : QByteArray("  ") + part;
                // A name that does not fit is left out whole and ends the collecting. With 90
                // bytes gathered, a name of 7 bytes and its two spaces make 99 and fit; one of 8
                // does not.
                if (genres.size() + added.size() > kGenreTextMax) {
                    full = true;
                    break;
                }
                genres += added;
            }
        }
        // Set again after each block with the genres gathered so far; when no content block comes
        // back, the label is not touched.
        SetTypeText(genres.isEmpty() ? QString() : DvbStringToQString(genres.constData()));
    }
    return 0;
}
