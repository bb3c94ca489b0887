// TvGuideView: the guide cache. A full load per service, single days on a
// change report, and the periodic checks that count a day's rows in the
// database file and reload the day only when the count differs.
#include "tv_guide_view.h"

#include "guide_dates.h"
#include "tv_guide_schedule_day_page_view.h"

#include "guide_event_query.h"
#include "guide_schedule_row_counts.h"
#include "play_list_mutex.h"

#include "si/epg_time.h"

#include <map>

namespace {

constexpr int64_t kDaySeconds = 86400;
// Today plus the six days after it; BringWeekInStep numbers them 0 to 6.
constexpr int kWeekDays = 7;

// The service checked by the next RefreshNextChannel.
int g_nextChannel = 0;

// The weekday is part of the match, so a date carrying a different weekday number is not found
// even when year, month and day agree. A null entry matches nothing, which lets FindDay pass over
// it.
bool IsDay(const EpgDayEntry *entry, const GuideDate &date) {
    return entry != nullptr && entry->year == date.year && entry->month == date.month &&
           entry->day == date.day && entry->weekDay == date.week;
}

// The cached day of that date, null when there is none.
EpgDayEntry *FindDay(const EpgProgramsListDataBase *cache, const EpgDayList *days,
                     const GuideDate &date) {
    for (int d = 0; d < cache->GetDayCount(days); ++d) {
        EpgDayEntry *entry = cache->GetDay(days, d);
        if (IsDay(entry, date)) {
            return entry;
        }
    }
    return nullptr;
}

// A missing day and a day without a list both count as 0. Compared with a file that has no rows
// for the day, they are already in step and cause no load.
int EventCount(const EpgDayEntry *day) {
    return day != nullptr && day->eventList != nullptr ? day->eventList->size() : 0;
}

// Adds the event to the day; an equal event already there (same start, end
// and duration) takes the new one's title and time text instead.
void AddOrReplaceEvent(EpgProgramsListDataBase *cache, EpgEventList *events, EpgEventEntry *event) {
    const int index = cache->IndexOfEvent(events, event);
    if (index < 0) {
        cache->AppendEvent(events, event);
        return;
    }
    // The kept event stays at its place in the list and only trades texts with the new one, so the
    // day's count does not grow. The new event, now holding the old texts, goes to ClearEvents
    // through a temporary list.
    EpgEventEntry *kept = events->at(index);
    std::swap(kept->title, event->title);
    std::swap(kept->timeText, event->timeText);
    EpgEventList discard{event};
    cache->ClearEvents(&discard);
}

// The event a row marks running at `now` (start < now < end, the rule its
// cells are made by), -1 for none.
int RunningEventIndex(const EpgEventList &events, int64_t now) {
    for (int e = 0; e < events.size(); ++e) {
        const EpgEventEntry *event = events.at(e);
        // Both comparisons are strict: an event from 100 to 200 is running at 150, but not at 100
        // or at 200. At the instant one programme ends and the next begins, neither matches and
        // the result can be -1.
        if (event != nullptr && event->startTime < now && now < event->endTime) {
            return e;
        }
    }
    return -1;
}

// Days are sorted before the loop fetches each list by index. The loaders call this once after all
// rows are in, because they append days and events in the order the query delivers them.
void SortService(EpgProgramsListDataBase *cache, EpgDayList *days) {
    cache->SortDaysByDate(days);
    for (int d = 0; d < cache->GetDayCount(days); ++d) {
        EpgEventList *events = cache->GetEventList(days, d);
        if (events != nullptr) {
            cache->SortEventsByTime(events);
        }
    }
}

} // namespace

// The order matters: BuildGuideServices only appends, so without the clearing each service would
// be listed twice, and the events can be loaded only once the services exist.
void TvGuideView::ReloadGuideCache() {
    ClearGuideCache();
    BuildGuideServices();
    LoadAllChannelEvents();
}

void TvGuideView::ClearGuideCache() {
    m_pEpgDataBase->ClearServices();
}

void TvGuideView::BuildGuideServices() {
    // The display records' texts are copied while the guide refresh thread
    // cannot replace them.
    PlayListLock lock;
    for (int i = 0; i < m_pPlayListDataBase->GetCount(); ++i) {
        PlaylistItemInfo *entry = m_pPlayListDataBase->GetItemInfo(i);
        // A null play list entry adds no service, so service indexes can fall behind play list
        // indexes: with A, null, B in the play list, B is item 2 but service 1. An entry without
        // service info still gets a service, with a default key.
        if (entry == nullptr) {
            continue;
        }
        const ServiceKey key =
            entry->pServiceInfo != nullptr ? entry->pServiceInfo->m_stService : ServiceKey{};
        m_pEpgDataBase->AppendService(NewEpgServiceEntry(key, entry->pChannelsItem));
    }
}

void TvGuideView::LoadAllChannelEvents() {
    for (int i = 0; i < m_pEpgDataBase->GetServiceCount(); ++i) {
        LoadChannelEvents(m_pEpgDataBase->GetService(i));
    }
}

// Merges into whatever the service already holds and clears nothing: existing days are reused,
// equal events take the new texts, and days that are lacking are created as their first event
// arrives.
void TvGuideView::LoadChannelEvents(EpgServiceEntry *service) {
    if (service == nullptr) {
        return;
    }
    const int currentYear = GuideDateOf(EPG_GetCurrentTime()).year;
    const GuideEventQuery query(service->serviceKey);
    if (service->dayList == nullptr) {
        service->dayList = new EpgDayList;
    }
    EpgDayList *days = service->dayList;
    query.ForEachEvent([&](const GuideEventQuery::Event &row) {
        const GuideDate date = GuideDateOf(row.start);
        // Only the year limits the past: in 2025 an event of 31 December 2024 is dropped, while
        // one from an earlier month of 2025 is kept. Dates with a month outside 1 to 12 are
        // dropped too.
        if (date.year < currentYear || date.month < 1 || date.month > 12) {
            return;
        }
        EpgEventEntry *event = NewEpgEventEntry(row.name, row.nameLength, row.start, row.duration);
        if (event == nullptr) {
            return;
        }
        EpgDayEntry *day = FindDay(m_pEpgDataBase, days, date);
        if (day == nullptr) {
            day = NewEpgDayEntry(date.year, date.month, date.day, date.week);
            if (day == nullptr) {
                // The event is in no day's list yet, so it has to be disposed of here; nothing
                // else refers to it.
                EpgEventList discard{event};
                m_pEpgDataBase->ClearEvents(&discard);
                return;
            }
            m_pEpgDataBase->AppendDay(days, day);
        }
        if (day->eventList == nullptr) {
            day->eventList = new EpgEventList;
        }
        AddOrReplaceEvent(m_pEpgDataBase, day->eventList, event);
    });
    if (query.HasBlock()) {
        SortService(m_pEpgDataBase, days);
    }
}

bool TvGuideView::LoadChannelDayEvents(EpgServiceEntry *service, int year, int month, int day,
                                       int week) {
    if (service == nullptr || service->dayList == nullptr) {
        return false;
    }
    // The query comes first: a guide that does not answer leaves the
    // cached day, and the row that shows it, as they were.
    const GuideEventQuery query(service->serviceKey);
    if (!query.Answered()) {
        return false;
    }
    EpgDayList *days = service->dayList;
    EpgDayEntry *entry = FindDay(m_pEpgDataBase, days, GuideDate{year, month, day, week});
    if (entry == nullptr) {
        // The stored weekday is computed from the date, not taken from the parameter. Callers look
        // the day up again with their own weekday, so the two must agree or the new entry is not
        // found.
        entry = NewEpgDayEntry(year, month, day, WeekdayOf(year, month, day));
        if (entry == nullptr) {
            return false;
        }
        m_pEpgDataBase->AppendDay(days, entry);
    }
    // The day entry and its list are refilled in place, not replaced. RefreshProgramRows and
    // RefreshNextChannel keep using their pointer to the day after this call and depend on that.
    if (entry->eventList != nullptr) {
        m_pEpgDataBase->ClearEvents(entry->eventList);
    } else {
        entry->eventList = new EpgEventList;
    }
    query.ForEachEvent([&](const GuideEventQuery::Event &row) {
        const GuideDate date = GuideDateOf(row.start);
        // The query runs over the service's events, so those of other days are passed over here.
        // An event belongs to the day it starts on: one from 23:30 to 00:30 counts for the first
        // day only, the same rule the row counts use.
        if (date.year != year || date.month != month || date.day != day) {
            return;
        }
        EpgEventEntry *event = NewEpgEventEntry(row.name, row.nameLength, row.start, row.duration);
        if (event != nullptr) {
            AddOrReplaceEvent(m_pEpgDataBase, entry->eventList, event);
        }
    });
    if (query.HasBlock()) {
        SortService(m_pEpgDataBase, days);
    }
    // True also when the guide answered without an event for this day; the cached day is then
    // empty, and callers go on to empty its row.
    return true;
}

int TvGuideView::CountEventsInWindow(uint16_t originalNetworkId, uint16_t transportStreamId,
                                     uint16_t serviceId, int64_t start, int64_t end) {
    return CountScheduleRows(originalNetworkId, transportStreamId, serviceId, start, end);
}

void TvGuideView::BringWeekInStep() {
    const int64_t now = EPG_GetCurrentTime();
    const GuideDate today = GuideDateOf(now);
    const int64_t midnight = EPG_DateToSeconds(today.year, today.month, today.day, 0, 0, 0);
    std::map<ServiceDay, int> stored;
    // Without counts nothing can be compared, so the cache and the rows stay as they are.
    if (!CountScheduleRowsPerDay(midnight, kWeekDays, &stored)) {
        return;
    }
    for (int i = 0; i < m_pEpgDataBase->GetServiceCount(); ++i) {
        EpgServiceEntry *service = m_pEpgDataBase->GetService(i);
        const ServiceKey &key = service->serviceKey;
        for (int k = 0; k < kWeekDays; ++k) {
            // Day k starts k times 86400 seconds after today's midnight, so k = 2 adds 172800 and
            // gives the date of the day after tomorrow. The same k is the day part of the key
            // looked up below.
            const GuideDate date = GuideDateOf(midnight + k * kDaySeconds);
            TvGuideScheduleDayPageView *page =
                FindDayPage(date.year, date.month, date.day, date.week);
            if (page == nullptr) {
                continue;
            }
            // The key's fields are cast because braces do not allow a narrowing conversion to the
            // 16-bit members.
            const auto found = stored.find(ServiceDay{static_cast<uint16_t>(key.m_dwNetId),
                                                      static_cast<uint16_t>(key.m_dwTsId),
                                                      static_cast<uint16_t>(key.m_dwServiceId), k});
            // A service and day absent from the map has no rows in the file. If the cache still
            // holds 3 events for it, 0 differs from 3 and the day is reloaded.
            const int rows = found != stored.end() ? found->second : 0;
            // The load runs only when the counts differ: 12 against 12 skips the day at once, 12
            // against 10 loads it. A failed load also skips, leaving the row as it was.
            if (rows == EventCount(FindDay(m_pEpgDataBase, service->dayList, date)) ||
                !LoadChannelDayEvents(service, date.year, date.month, date.day, date.week)) {
                continue;
            }
            // Looked up again because the load may just have created the day.
            const EpgDayEntry *day = FindDay(m_pEpgDataBase, service->dayList, date);
            page->FillRow(i, day != nullptr && day->eventList != nullptr ? *day->eventList
                                                                         : EpgEventList());
        }
    }
}

void TvGuideView::RefreshProgramRows(bool force) {
    if (force) {
        BringWeekInStep();
    }
    // One time serves the whole pass, so all rows are judged against the same moment and the same
    // date.
    const int64_t now = EPG_GetCurrentTime();
    const GuideDate today = GuideDateOf(now);
    for (int i = 0; i < m_pEpgDataBase->GetServiceCount(); ++i) {
        EpgServiceEntry *service = m_pEpgDataBase->GetService(i);
        EpgDayList *days = m_pEpgDataBase->GetDayList(i);
        for (int d = 0; days != nullptr && d < m_pEpgDataBase->GetDayCount(days); ++d) {
            EpgDayEntry *day = m_pEpgDataBase->GetDay(days, d);
            if (day == nullptr || day->eventList == nullptr) {
                continue;
            }
            const bool isToday = IsDay(day, today);
            // With force the whole week has just been counted.
            if (isToday && !force) {
                const int64_t midnight =
                    EPG_DateToSeconds(today.year, today.month, today.day, 0, 0, 0);
                const ServiceKey &key = service->serviceKey;
                const int count =
                    CountEventsInWindow(key.m_dwNetId, key.m_dwTsId, key.m_dwServiceId, midnight,
                                        midnight + kDaySeconds);
                // An unknown count (-1) leaves the day for a later round.
                if (count >= 0 && count != EventCount(day)) {
                    LoadChannelDayEvents(service, today.year, today.month, today.day, today.week);
                }
            }
            TvGuideScheduleDayPageView *page =
                FindDayPage(day->year, day->month, day->day, day->weekDay);
            if (page == nullptr) {
                continue;
            }
            // Compares the row with the cache, not with the file. If the file has 14 events and
            // cache and row 12, the load above brings the cache to 14 and this refills the row.
            if (page->GetEventCount(i) != EventCount(day)) {
                page->FillRow(i, *day->eventList);
            }
            // Today's row marks the programme running now, and none that
            // has ended.
            if (isToday &&
                (force || page->MarkedRunningEvent(i) != RunningEventIndex(*day->eventList, now))) {
                page->FillRow(i, *day->eventList);
            }
        }
    }
}

int TvGuideView::RefreshNextChannel() {
    const GuideDate today = GuideDateOf(EPG_GetCurrentTime());
    const int services = m_pEpgDataBase->GetServiceCount();
    // Wraps after the last service and also covers a list that has become shorter. With three
    // services the calls return 1, 2, 3 and then 1 again; with none, each call returns 1.
    if (g_nextChannel >= services) {
        g_nextChannel = 0;
    }
    if (g_nextChannel < services) {
        const int i = g_nextChannel;
        EpgServiceEntry *service = m_pEpgDataBase->GetService(i);
        EpgDayList *days = m_pEpgDataBase->GetDayList(i);
        for (int d = 0; days != nullptr && d < m_pEpgDataBase->GetDayCount(days); ++d) {
            EpgDayEntry *day = m_pEpgDataBase->GetDay(days, d);
            // Today is left to RefreshProgramRows, which also follows the running programme.
            if (day == nullptr || day->eventList == nullptr || IsDay(day, today)) {
                continue;
            }
            const int64_t midnight = EPG_DateToSeconds(day->year, day->month, day->day, 0, 0, 0);
            const ServiceKey &key = service->serviceKey;
            const int count = CountEventsInWindow(key.m_dwNetId, key.m_dwTsId, key.m_dwServiceId,
                                                  midnight, midnight + kDaySeconds);
            if (count >= 0 && count != EventCount(day)) {
                LoadChannelDayEvents(service, day->year, day->month, day->day, day->weekDay);
            }
            TvGuideScheduleDayPageView *page =
                FindDayPage(day->year, day->month, day->day, day->weekDay);
            if (page != nullptr && page->GetEventCount(i) != EventCount(day)) {
                page->FillRow(i, *day->eventList);
            }
        }
    }
    return ++g_nextChannel;
}

void TvGuideView::ReloadDays(EPG_EventChangeInfo_t info) {
    // Dates reported beyond EPG_MAX_CHANGED_DATES are ignored.
    const uint32_t count = qMin<uint32_t>(info.m_dwDateCount, EPG_MAX_CHANGED_DATES);
    for (uint32_t k = 0; k < count; ++k) {
        const int year = static_cast<int>(info.m_astDates[k].m_dwYear);
        const int month = info.m_astDates[k].m_bMonth;
        const int day = info.m_astDates[k].m_bDay;
        const int week = WeekdayOf(year, month, day);
        int index = -1;
        for (int i = 0; i < m_pEpgDataBase->GetServiceCount(); ++i) {
            const ServiceKey &key = m_pEpgDataBase->GetService(i)->serviceKey;
            if (key.m_dwNetId == info.m_wOnId && key.m_dwTsId == info.m_wTsId &&
                key.m_dwServiceId == info.m_wServiceId) {
                index = i;
            }
        }
        // The service is the same for all reported dates, so if it is not in the cache the
        // remaining dates need no look.
        if (index < 0) {
            return;
        }
        EpgServiceEntry *service = m_pEpgDataBase->GetService(index);
        // A date that could not be loaded keeps its old row, and the next date is still tried.
        if (!LoadChannelDayEvents(service, year, month, day, week)) {
            continue;
        }
        const EpgDayEntry *entry =
            FindDay(m_pEpgDataBase, service->dayList, GuideDate{year, month, day, week});
        TvGuideScheduleDayPageView *page = FindDayPage(year, month, day, week);
        // The day has been reloaded in the cache even when no page shows it; only the drawing
        // depends on the page.
        if (entry != nullptr && entry->eventList != nullptr && page != nullptr) {
            page->FillRow(index, *entry->eventList);
        }
    }
}
