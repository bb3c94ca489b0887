// The programme-guide cache: equality, look-ups, the two sorts and the
// release of everything it holds, shared empty texts included.
#include "epg_programs_list_data_base.h"
#include "play_list_entries.h"

#include "runtime/sm_heap.h"

#include <QtTest>

namespace {

// A null title gets length 0, because strlen must not be called on a null pointer. The caller owns
// the event until it is put in a list that ClearEvents or the cache releases.
EpgEventEntry *Event(const char *title, int64_t start, uint32_t duration) {
    return NewEpgEventEntry(title, title == nullptr ? 0 : std::strlen(title), start, duration);
}

// A channel as the guide view files it: key, display copy, days, events.
EpgServiceEntry *Channel(EpgProgramsListDataBase &cache) {
    PlaylistItemInfo *entry = tavello::test::MakeEntry("ZDF HD", 2);
    EpgServiceEntry *service =
        NewEpgServiceEntry(entry->pServiceInfo->m_stService, entry->pChannelsItem);
    // The list entry goes as soon as the service has been built from it; the tests read the key
    // and the channel name afterwards, so the service has to hold its own copies.
    FreePlaylistItem(entry);
    EpgDayEntry *day = NewEpgDayEntry(2016, 3, 31, 4);
    day->eventList = new EpgEventList;
    // Three appends with different content: a titled event, one with an empty title and a null
    // pointer. Releasing the list has to cope with each of them.
    cache.AppendEvent(day->eventList, Event("heute", 3600, 1800));
    cache.AppendEvent(day->eventList, Event("", 0, 60));
    cache.AppendEvent(day->eventList, nullptr);
    cache.AppendDay(service->dayList, day);
    // This second day gets no event list, which gives the look-ups a valid day index whose event
    // list is null.
    cache.AppendDay(service->dayList, NewEpgDayEntry(2016, 4, 1, 5));
    cache.AppendService(service);
    return service;
}

} // namespace

class EpgProgramsListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KvPlayerManager::GetInstance()->BuildChannelLogoTable(); }

    void serviceEntryCopiesTheDisplayRecord() {
        EpgProgramsListDataBase cache;
        EpgServiceEntry *service = Channel(cache);
        QCOMPARE(service->serviceKey.m_dwServiceId, uint16_t{2});
        QVERIFY(service->pChannelsItem != nullptr);
        QCOMPARE(QByteArray(service->pChannelsItem->channelsName), QByteArray("ZDF HD"));
        QCOMPARE(service->pChannelsItem->eventName, SharedEmptyText());
        EpgEventEntry *event = cache.GetEvent(cache.GetEventList(cache.GetDayList(0), 0), 0);
        QCOMPARE(QByteArray(event->title), QByteArray("heute"));
        // The start of 3600 seconds is shown as one o'clock, and the end below is 3600 + 1800 =
        // 5400.
        QCOMPARE(QByteArray(event->timeText), QByteArray("01:00"));
        QCOMPARE(event->endTime, int64_t{5400});
        QCOMPARE(cache.GetEvent(service->dayList->at(0)->eventList, 1)->title, SharedEmptyText());
    }

    // Equal start, end and duration make equal events, whatever the title.
    void equality() {
        EpgProgramsListDataBase cache;
        EpgEventList events;
        cache.AppendEvent(&events, Event("A", 0, 60));
        cache.AppendEvent(&events, Event("B", 0, 60));
        EpgEventEntry *probe = Event("C", 0, 60);
        QVERIFY(cache.ContainsEvent(&events, probe));
        // Both stored events equal the probe, and the index of the first one is returned.
        QCOMPARE(cache.IndexOfEvent(&events, probe), 0);
        // Only the duration changes; start and end still match those of the stored events, so the
        // duration must be compared on its own.
        probe->duration = 61;
        QCOMPARE(cache.IndexOfEvent(&events, probe), -1);
        QVERIFY(!cache.ContainsEvent(&events, nullptr));
        QVERIFY(!cache.ContainsEvent(nullptr, probe));
        // From here the list owns the probe, and ClearEvents below frees it together with the
        // other two.
        cache.AppendEvent(&events, probe);

        EpgDayList days;
        cache.AppendDay(&days, NewEpgDayEntry(2016, 3, 31, 4));
        EpgDayEntry *sameDate = NewEpgDayEntry(2016, 3, 31, 4);
        QCOMPARE(cache.IndexOfDay(&days, sameDate), 0);
        // The weekday takes part in the equality of days, so the same date with another weekday is
        // not found.
        sameDate->weekDay = 5;
        QVERIFY(!cache.ContainsDay(&days, sameDate));
        QCOMPARE(cache.IndexOfDay(nullptr, sameDate), -1);
        cache.AppendDay(&days, sameDate);
        // The list is a local one that no cache releases, so its days are freed by hand. They were
        // never given an event list, so freeing the day itself is enough.
        for (EpgDayEntry *day : days) {
            SM_Free(day);
        }
        cache.ClearEvents(&events);
        QCOMPARE(events.size(), 0);
    }

    void sorts() {
        EpgProgramsListDataBase cache;
        EpgDayList days;
        EpgDayEntry *april = NewEpgDayEntry(2016, 4, 1, 5);
        EpgDayEntry *march = NewEpgDayEntry(2016, 3, 31, 4);
        // Same date as march but with a smaller weekday and placed after it. The expected order
        // keeps march first, so the sort goes by date alone and leaves equal dates in their old
        // order.
        EpgDayEntry *marchAgain = NewEpgDayEntry(2016, 3, 31, 1);
        days = {april, march, marchAgain};
        cache.SortDaysByDate(&days);
        QCOMPARE(days, (EpgDayList{march, marchAgain, april}));
        cache.SortDaysByDate(nullptr);

        EpgEventList events;
        EpgEventEntry *late = Event("late", 3600, 60);
        EpgEventEntry *early = Event("early", 0, 60);
        // A null entry is sorted to the front rather than dereferenced, and ClearEvents has to
        // accept it afterwards.
        events = {late, nullptr, early};
        cache.SortEventsByTime(&events);
        QCOMPARE(events, (EpgEventList{nullptr, early, late}));
        cache.ClearEvents(&events);
        for (EpgDayEntry *day : days) {
            SM_Free(day);
        }
    }

    void lookUpsOutsideTheLists() {
        EpgProgramsListDataBase cache;
        Channel(cache);
        EpgDayList *days = cache.GetDayList(0);
        QCOMPARE(cache.GetServiceCount(), 1);
        QCOMPARE(cache.GetDayCount(days), 2);
        QCOMPARE(cache.GetDayCount(nullptr), 0);
        QCOMPARE(cache.GetService(1), static_cast<EpgServiceEntry *>(nullptr));
        QCOMPARE(cache.GetService(-1), static_cast<EpgServiceEntry *>(nullptr));
        QCOMPARE(cache.GetDayList(-1), static_cast<EpgDayList *>(nullptr));
        // The channel has two days, 0 and 1, so index 2 is the first one past the end.
        QCOMPARE(cache.GetDay(days, 2), static_cast<EpgDayEntry *>(nullptr));
        QCOMPARE(cache.GetDay(nullptr, 0), static_cast<EpgDayEntry *>(nullptr));
        QCOMPARE(cache.GetEventList(days, -1), static_cast<EpgEventList *>(nullptr));
        // Day 1 exists but has no event list; the null comes from the day here, and from the index
        // in the line before.
        QCOMPARE(cache.GetEventList(days, 1), static_cast<EpgEventList *>(nullptr));
        QCOMPARE(cache.GetEvent(cache.GetEventList(days, 0), 3),
                 static_cast<EpgEventEntry *>(nullptr));
        QCOMPARE(cache.GetEvent(nullptr, 0), static_cast<EpgEventEntry *>(nullptr));
    }

    // A removed day stays allocated for the caller, who files it again.
    void removeDayKeepsTheDay() {
        EpgProgramsListDataBase cache;
        Channel(cache);
        EpgDayList *days = cache.GetDayList(0);
        EpgDayEntry *first = cache.GetDay(days, 0);
        cache.RemoveDay(days, 0);
        // Indexes past the end or below zero remove nothing, so one of the two days is left.
        cache.RemoveDay(days, 5);
        cache.RemoveDay(days, -1);
        QCOMPARE(cache.GetDayCount(days), 1);
        QCOMPARE(first->year, 2016);
        // The day is appended at the end, behind the April day, and so gets index 1. Filing it
        // again also hands it back to the cache, which would not release it otherwise.
        cache.AppendDay(days, first);
        QCOMPARE(cache.GetDay(days, 1), first);
    }

    // Clearing twice frees nothing twice; the destructor and the process-wide
    // instance release the same way.
    void clearingAndFreeing() {
        // This instance is shared by the whole process, so the test has to leave it released.
        EpgProgramsListDataBase *cache = GetEpgProgramsListDataBase();
        QCOMPARE(GetEpgProgramsListDataBase(), cache);
        Channel(*cache);
        cache->ClearServices();
        cache->ClearServices();
        QCOMPARE(cache->GetServiceCount(), 0);
        Channel(*cache);
        // A null service in the list must not upset the release that follows.
        cache->AppendService(nullptr);
        FreeEpgProgramsListDataBase();
        FreeEpgProgramsListDataBase();
        // After a release the next call makes a new instance, which needs a release of its own.
        QVERIFY(GetEpgProgramsListDataBase() != nullptr);
        FreeEpgProgramsListDataBase();
    }
};

QTEST_GUILESS_MAIN(EpgProgramsListTest)

#include "epg_programs_list_test.moc"
