/*
 * Runs one search at a time over the guide database and builds a list of services with their
 * matching programmes. Search lends the caller's list to the other methods through m_pResultList,
 * empties it, and picks the queries by the shape of the text. Programme rows pass through
 * AddProgramme, which finds or makes the entry of their service and drops repeats. Once all finds
 * are in, CompleteServiceRecords gives the services an event, a name and a logo. A stop request
 * ends the clock-time search and the completion early, yet the finished signal is still sent.
 */
#include "search_thread.h"

#include "guide_search_queries.h"
#include "guide_text_match.h"
#include "kv_player_manager.h"

#include "si/epg_query.h"
#include "si/epg_time.h"

#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The longest wait between two looks at a stop request.
constexpr int kWaitStepMs = 50;

struct Clock {
    int hour;
    int minute;
};

// Keeps only hour and minute, so two times on different days, or some seconds apart within a
// minute, compare as equal in SameClock.
Clock ClockOf(int64_t seconds) {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EPG_SecondsToDate(static_cast<uint32_t>(seconds), &year, &month, &day, &hour, &minute, &second);
    return Clock{hour, minute};
}

bool SameClock(const Clock &a, const Clock &b) {
    return a.hour == b.hour && a.minute == b.minute;
}

bool HasText(const char *text) {
    return text != nullptr && text[0] != '\0';
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// 3 to 5 characters shaped like 20:15, 8:05 or 2015.
bool IsClockText(const QString &text) {
    const int length = text.size();
    if (length < 3 || length > 5 || !IsDigit(text.at(0))) {
        return false;
    }
    // The second and third characters may be a colon, which covers both 8:05 and 20:15; this
    // checks the shape only, and SearchByStartTime checks the ranges.
    for (int i = 1; i < 3; ++i) {
        if (!IsDigit(text.at(i)) && text.at(i) != QLatin1Char(':')) {
            return false;
        }
    }
    for (int i = 3; i < length; ++i) {
        if (!IsDigit(text.at(i))) {
            return false;
        }
    }
    return true;
}

struct ServiceIds {
    uint16_t originalNetworkId;
    uint16_t transportStreamId;
    uint16_t serviceId;
    bool operator==(const ServiceIds &other) const {
        return originalNetworkId == other.originalNetworkId &&
               transportStreamId == other.transportStreamId && serviceId == other.serviceId;
    }
};

// Sets the numbers and their clock texts together so that they cannot disagree. A start at 20:15
// with a duration of 5400 seconds ends at 21:45.
void SetTimes(ChannelsItem *record, int64_t start, uint32_t duration) {
    record->startTime = start;
    record->duration = static_cast<int32_t>(duration);
    record->endTime = start + duration;
    ReplaceText(record->startTimeChr, ClockText(static_cast<uint32_t>(record->startTime)));
    ReplaceText(record->endTimeChr, ClockText(static_cast<uint32_t>(record->endTime)));
}

} // namespace

SearchThread::SearchThread() : QObject(nullptr) {
    // A queued signal or slot call can carry the list pointer only if its type is registered under
    // the name used in the signature.
    qRegisterMetaType<QList<pSearchListItemInfo_t> *>("QList<pSearchListItemInfo_t>*");
    // An SQLite auto extension reaches only connections opened after it is registered, so this has
    // to come before the guide database is opened for the searches.
    InstallGuideTextMatch();
}

SearchThread::~SearchThread() = default;

// The finished signal goes out on every path, also for an empty text or a null list, so a waiting
// receiver gets its answer. In those two cases the list is left as it was. The member holds the
// pointer only during the search, since the list belongs to the caller.
void SearchThread::Search(QString str, QList<pSearchListItemInfo_t> *ResultList) {
    if (!str.isEmpty() && ResultList != nullptr) {
        m_pResultList = ResultList;
        SearchByText(str);
        m_pResultList = nullptr;
    }
    emit SearchFinishedSig(str);
}

void SearchThread::SearchByText(const QString &text) {
    if (text.isEmpty()) {
        return;
    }
    // This frees the records of the previous search, so pointers taken from the list earlier are
    // invalid from here on.
    ClearResults();
    if (IsClockText(text)) {
        SearchByStartTime(text);
    } else {
        // Service names come first: SearchByServiceName skips services already listed, and the
        // entries it makes carry a name and logo that later programme finds join. The genre search
        // precedes the event names because it looks up the missing names of its own finds.
        SearchByServiceName(text);
        SearchByGenre(text);
        SearchByEventName(text);
    }
    CompleteServiceRecords();
}

void SearchThread::SearchByServiceName(const QString &text) {
    if (text.isEmpty()) {
        return;
    }
    Conditions conditions;
    conditions.Add("service_name", TextValue(text, kServiceNameValueBytes));
    const ServiceRows rows = QueryServices(EPG_MATCH_LIKE, conditions);
    for (uint32_t r = 0; r < rows.Count(); ++r) {
        const EPG_SingleService_t &row = rows.At(r);
        // A service that comes up in several rows is listed once, with the name of its first row.
        if (IndexOfService(row.m_wOnId, row.m_wTsId, row.m_wServiceId) >= 0) {
            continue;
        }
        ChannelsItem *service = NewChannelsItem();
        if (service == nullptr) {
            continue;
        }
        const EPG_ServiceInfo_t *info = ServiceInfoOf(row);
        if (info != nullptr && info->m_bServiceNameLen > 0) {
            ReplaceText(service->channelsName,
                        CopyText(info->m_acServiceName, info->m_bServiceNameLen));
            // The returned pointer is into m_baLogoName and lasts only until the next logo lookup,
            // so the record gets its own copy.
            const char *logo = GetChannelLogoUtf8(service->channelsName);
            if (HasText(logo)) {
                ReplaceText(service->logPicData, CopyText(logo));
            }
        }
        auto *result = new SearchListItemInfo_t{};
        result->key = ServiceKey{row.m_wOnId, row.m_wTsId, row.m_wServiceId, 0, 0, 0};
        result->service = service;
        AddResult(result);
    }
}

void SearchThread::SearchByGenre(const QString &text) {
    // Works in two stages: the typed text is matched against the genre descriptions to get genre
    // bytes, then the events carrying those genres are fetched. An empty text gives no bytes and
    // so no finds.
    std::vector<int> genres;
    if (!text.isEmpty()) {
        Conditions conditions;
        conditions.Add("content_nibble_description", TextValue(text));
        const EventRows rows =
            QueryEvents(EPG_TABLE_SCHEDULE, EPG_RESULT_GENRE, EPG_MATCH_LIKE, conditions);
        for (uint32_t r = 0; r < rows.Count(); ++r) {
            const int genre = GenreByteOf(rows.At(r));
            // A negative value means that the row gave no genre byte.
            if (genre >= 0) {
                genres.push_back(genre);
            }
        }
    }
    int added = 0;
    for (const int genre : genres) {
        for (const uint32_t table : {EPG_TABLE_PRESENT_FOLLOWING, EPG_TABLE_SCHEDULE}) {
            Conditions conditions;
            // The byte holds level 1 in its high half and level 2 in its low half: 0x13 is
            // searched as 1 and 3.
            conditions.Add("content_nibble_level_1", Decimal(genre >> 4))
                .Add("content_nibble_level_2", Decimal(genre & 0x0F));
            const EventRows rows = QueryEvents(table, EPG_RESULT_CONTENT, 0, conditions);
            for (uint32_t r = 0; r < rows.Count(); ++r) {
                const EPG_SingleEvent_t &row = rows.At(r);
                // The programme goes in without a name, which is looked up below. Only new ones
                // are counted, so an event present in both tables, or reached through a repeated
                // genre byte, adds 1 once.
                added += AddProgramme(row.m_wOnId, row.m_wTsId, row.m_wServiceId,
                                      static_cast<int64_t>(row.m_qwStartTime), row.m_dwDuration,
                                      nullptr, 0)
                             ? 1
                             : 0;
            }
        }
    }
    if (added == 0) {
        return;
    }
    // The names of the programmes found without one, from the schedule's
    // short events.
    for (const pSearchListItemInfo_t result : *m_pResultList) {
        // Entries made by the service name search have no programme list yet.
        if (result == nullptr || result->programmes == nullptr) {
            continue;
        }
        for (ChannelsItem *programme : *result->programmes) {
            if (programme == nullptr || HasText(programme->eventName)) {
                continue;
            }
            Conditions conditions;
            // The three ids and the exact start second pick out the event; the clock comparison
            // used elsewhere would not tell one day from another.
            conditions
                .AddIds(result->key.m_dwNetId, result->key.m_dwTsId, result->key.m_dwServiceId)
                .Add("start_time", QByteArray::number(static_cast<uint32_t>(programme->startTime)));
            const EventRows rows =
                QueryEvents(EPG_TABLE_SCHEDULE, EPG_RESULT_SHORT_EVENT, 0, conditions);
            if (rows.Count() > 0) {
                if (const EPG_ShortEvent_t *item = ShortEventOf(rows.At(0))) {
                    ReplaceText(programme->eventName,
                                CopyText(item->m_acEventName, item->m_bEventNameLen));
                }
            }
        }
    }
}

void SearchThread::SearchByEventName(const QString &text) {
    Conditions conditions;
    conditions.Add("event_name", TextValue(text));
    const EventRows rows =
        QueryEvents(EPG_TABLE_SCHEDULE, EPG_RESULT_SHORT_EVENT, EPG_MATCH_LIKE, conditions);
    for (uint32_t r = 0; r < rows.Count(); ++r) {
        const EPG_SingleEvent_t &row = rows.At(r);
        const EPG_ShortEvent_t *item = ShortEventOf(row);
        // Without a short event there is no event name to show.
        if (item == nullptr) {
            continue;
        }
        AddProgramme(row.m_wOnId, row.m_wTsId, row.m_wServiceId,
                     static_cast<int64_t>(row.m_qwStartTime), row.m_dwDuration, item->m_acEventName,
                     item->m_bEventNameLen);
    }
}

void SearchThread::SearchByStartTime(const QString &text) {
    int hour = 0;
    int minute = 0;
    // For 8:05 this reads 8 and 5. When nothing follows the colon, as in 20: alone, the minute
    // stays 0 and the search is for 20:00.
    std::sscanf(text.toUtf8().constData(), "%d:%d", &hour, &minute);
    // A time outside the day, such as 25:00, ends the search with an empty list.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return;
    }
    const Clock wanted{hour, minute};
    // The ids are copied out first, each service once, and the block ends the life of the service
    // rows before the many event queries start.
    std::vector<ServiceIds> services;
    {
        Conditions conditions;
        conditions.Add("*", "*");
        const ServiceRows rows = QueryServices(0, conditions);
        for (uint32_t r = 0; r < rows.Count(); ++r) {
            const EPG_SingleService_t &row = rows.At(r);
            const ServiceIds ids{row.m_wOnId, row.m_wTsId, row.m_wServiceId};
            if (std::find(services.begin(), services.end(), ids) == services.end()) {
                services.push_back(ids);
            }
        }
    }
    // Handed to QueryEvents for its retries; it calls RetryWait, which returns early when a stop
    // is requested.
    const auto wait = [this] { RetryWait(); };
    for (const ServiceIds &ids : services) {
        for (const uint32_t table : {EPG_TABLE_PRESENT_FOLLOWING, EPG_TABLE_SCHEDULE}) {
            // Checked before each query, since this search makes two for every service. What was
            // found so far stays in the list.
            if (Stopping()) {
                return;
            }
            Conditions conditions;
            conditions.AddIds(ids.originalNetworkId, ids.transportStreamId, ids.serviceId);
            const EventRows rows = QueryEvents(table, EPG_RESULT_SHORT_EVENT, 0, conditions, wait);
            for (uint32_t r = 0; r < rows.Count(); ++r) {
                const EPG_SingleEvent_t &row = rows.At(r);
                const EPG_ShortEvent_t *item = ShortEventOf(row);
                const auto start = static_cast<int64_t>(row.m_qwStartTime);
                // Either end may match: a programme from 20:15 to 21:45 is found by both times, on
                // whatever day it runs.
                if (item != nullptr && (SameClock(ClockOf(start), wanted) ||
                                        SameClock(ClockOf(start + row.m_dwDuration), wanted))) {
                    AddProgramme(row.m_wOnId, row.m_wTsId, row.m_wServiceId, start,
                                 row.m_dwDuration, item->m_acEventName, item->m_bEventNameLen);
                }
            }
        }
    }
}

// Gives each service the first schedule row of its query as its event, along with name and logo. A
// service without schedule rows is left as it is, so its record may still be null and readers of
// the list must allow for that. After a stop request the remaining entries are passed over without
// a query.
void SearchThread::CompleteServiceRecords() {
    for (const pSearchListItemInfo_t result : *m_pResultList) {
        if (result == nullptr || Stopping()) {
            continue;
        }
        Conditions conditions;
        conditions.AddIds(result->key.m_dwNetId, result->key.m_dwTsId, result->key.m_dwServiceId);
        const EventRows rows =
            QueryEvents(EPG_TABLE_SCHEDULE, EPG_RESULT_SHORT_EVENT, 0, conditions);
        bool completed = false;
        for (uint32_t r = 0; r < rows.Count() && !completed; ++r) {
            const EPG_SingleEvent_t &row = rows.At(r);
            if (result->service == nullptr) {
                result->service = NewChannelsItem();
                // Without a record there is nothing to fill; the next row tries the allocation
                // again.
                if (result->service == nullptr) {
                    continue;
                }
            }
            ChannelsItem *service = result->service;
            if (const EPG_ShortEvent_t *item = ShortEventOf(row)) {
                ReplaceText(service->eventName,
                            CopyText(item->m_acEventName, item->m_bEventNameLen));
            }
            SetTimes(service, static_cast<int64_t>(row.m_qwStartTime), row.m_dwDuration);
            completed = true;
        }
        // Past this point the service record exists, which FillServiceName relies on because it
        // writes through it unchecked.
        if (!completed) {
            continue;
        }
        FillServiceName(result);
        // Entries from the service name search may have their logo already; the others can look it
        // up only now that the channel name is known.
        if (!HasText(result->service->logPicData) && HasText(result->service->channelsName)) {
            const char *logo = GetChannelLogoUtf8(result->service->channelsName);
            if (HasText(logo)) {
                ReplaceText(result->service->logPicData, CopyText(logo));
            }
        }
    }
}

// Needs a non-null service record. When the query gives no row or an empty name, the name already
// held stays.
void SearchThread::FillServiceName(pSearchListItemInfo_t result) {
    Conditions conditions;
    conditions.AddIds(result->key.m_dwNetId, result->key.m_dwTsId, result->key.m_dwServiceId);
    const ServiceRows rows = QueryServices(0, conditions);
    if (rows.Count() == 0) {
        return;
    }
    const EPG_ServiceInfo_t *info = ServiceInfoOf(rows.At(0));
    if (info != nullptr && info->m_bServiceNameLen > 0) {
        ReplaceText(result->service->channelsName,
                    CopyText(info->m_acServiceName, info->m_bServiceNameLen));
    }
}

// The member keeps the bytes alive after the return; each call replaces them, so callers copy the
// text before asking again.
const char *SearchThread::GetChannelLogoUtf8(const char *channelName) {
    m_baLogoName = KvPlayerManager::GetInstance()->GetChannelLogoName(channelName).toUtf8();
    return m_baLogoName.constData();
}

// Two kinds of memory meet here: the ChannelsItem records go back through FreeChannelsItem, while
// the list and the result were made with new and are deleted. The programmes must go before their
// list, which holds only pointers.
void SearchThread::FreeResult(pSearchListItemInfo_t result) {
    if (result == nullptr) {
        return;
    }
    result->key = ServiceKey{};
    FreeChannelsItem(result->service);
    result->service = nullptr;
    if (result->programmes != nullptr) {
        for (ChannelsItem *programme : *result->programmes) {
            FreeChannelsItem(programme);
        }
        result->programmes->clear();
        delete result->programmes;
        result->programmes = nullptr;
    }
    delete result;
}

// Frees what the list points to and empties it, but leaves the list object itself to the caller.
void SearchThread::ClearResults() {
    for (const pSearchListItemInfo_t result : *m_pResultList) {
        FreeResult(result);
    }
    m_pResultList->clear();
}

// Compares just the three ids, the parts of the key that the searches fill in. This lookup is what
// merges finds of different searches into one entry per service.
int SearchThread::IndexOfService(uint16_t originalNetworkId, uint16_t transportStreamId,
                                 uint16_t serviceId) const {
    if (m_pResultList == nullptr) {
        return -1;
    }
    for (int i = 0; i < m_pResultList->size(); ++i) {
        const pSearchListItemInfo_t result = m_pResultList->at(i);
        if (result != nullptr && result->key.m_dwNetId == originalNetworkId &&
            result->key.m_dwTsId == transportStreamId && result->key.m_dwServiceId == serviceId) {
            return i;
        }
    }
    return -1;
}

// The programme must have its start and end set already. Both are compared as hour and minute, so
// for one service a programme from 20:15 to 21:45 on Monday and another at the same times on
// Tuesday count as the same.
int SearchThread::IndexOfEvent(int resultIndex, const ChannelsItem *programme) const {
    if (m_pResultList == nullptr || resultIndex < 0 || resultIndex >= m_pResultList->size() ||
        m_pResultList->at(resultIndex) == nullptr ||
        m_pResultList->at(resultIndex)->programmes == nullptr) {
        return -1;
    }
    const Clock start = ClockOf(programme->startTime);
    const Clock end = ClockOf(programme->endTime);
    const QList<ChannelsItem *> &programmes = *m_pResultList->at(resultIndex)->programmes;
    for (int i = 0; i < programmes.size(); ++i) {
        const ChannelsItem *held = programmes.at(i);
        if (held != nullptr && SameClock(ClockOf(held->startTime), start) &&
            SameClock(ClockOf(held->endTime), end)) {
            return i;
        }
    }
    return -1;
}

int SearchThread::AddResult(pSearchListItemInfo_t result) {
    m_pResultList->append(result);
    return m_pResultList->size() - 1;
}

// Returns true only when a programme was added, which SearchByGenre uses for its count. The list
// then owns the programme until FreeResult.
bool SearchThread::AddProgramme(uint16_t originalNetworkId, uint16_t transportStreamId,
                                uint16_t serviceId, int64_t start, uint32_t duration,
                                const char *name, uint8_t nameLength) {
    int index = IndexOfService(originalNetworkId, transportStreamId, serviceId);
    if (index < 0) {
        auto *result = new SearchListItemInfo_t{};
        result->key = ServiceKey{originalNetworkId, transportStreamId, serviceId, 0, 0, 0};
        index = AddResult(result);
    }
    pSearchListItemInfo_t result = m_pResultList->at(index);
    if (result->programmes == nullptr) {
        result->programmes = new QList<ChannelsItem *>;
    }
    ChannelsItem *programme = NewChannelsItem();
    if (programme == nullptr) {
        return false;
    }
    // The plain times are set before the check because IndexOfEvent reads them. The clock texts
    // wait for SetTimes, so none are made for a repeat.
    programme->startTime = start;
    programme->duration = static_cast<int32_t>(duration);
    programme->endTime = start + duration;
    if (IndexOfEvent(index, programme) >= 0) {
        FreeChannelsItem(programme);
        return false;
    }
    // The name points into the caller's query row, so the programme takes a copy; the genre search
    // passes null and leaves it empty.
    if (name != nullptr && nameLength > 0) {
        ReplaceText(programme->eventName, CopyText(name, nameLength));
    }
    SetTimes(programme, start, duration);
    result->programmes->append(programme);
    return true;
}

// Asks the thread it is called on, so it answers for the worker only when run from the worker's
// own thread, as Search is.
bool SearchThread::Stopping() {
    return QThread::currentThread()->isInterruptionRequested();
}

void SearchThread::RetryWait() const {
    // Read once, so a delay changed meanwhile counts from the next wait. A delay of 120 ms sleeps
    // 50, 50 and 20, with a look at the stop request before each; zero or less does not sleep.
    const int delayMs = m_nRetryDelayMs.load();
    for (int waited = 0; waited < delayMs && !Stopping(); waited += kWaitStepMs) {
        QThread::msleep(static_cast<unsigned long>(std::min(kWaitStepMs, delayMs - waited)));
    }
}
