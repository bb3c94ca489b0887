// The programme-guide cache of the TV guide: per channel of the current
// play list the days, and per day the events, that the guide has loaded
// from the receiver's guide. A passive container used on the GUI thread
// only: it appends, looks up, compares, sorts and releases, and owns
// everything it holds.
//
// Texts follow the release rule of play_list_entry.h. Service entries come
// from the ordinary heap, days, events, display-record copies and texts
// from the receiver heap; the New* functions below allocate them that way.
#ifndef TAVELLO_APP_EPG_PROGRAMS_LIST_DATA_BASE_H
#define TAVELLO_APP_EPG_PROGRAMS_LIST_DATA_BASE_H

#include "play_list_entry.h"

#include <QList>
#include <QObject>

#include <cstdint>

struct EpgEventEntry {
    char *title;       // the event's name as the guide query gives it
    char *timeText;    // start as "%02d:%02d"
    int64_t startTime; // seconds since 1970 on the receiver's clock
    int64_t endTime;   // startTime + duration
    uint32_t duration; // seconds
};
typedef QList<EpgEventEntry *> EpgEventList;

struct EpgDayEntry {
    int32_t year;
    int32_t month; // 1 to 12
    int32_t day;
    int32_t weekDay;         // 0 Sunday to 6 Saturday
    EpgEventList *eventList; // made when the day's first event is added
};
typedef QList<EpgDayEntry *> EpgDayList;

struct EpgServiceEntry {
    ServiceKey serviceKey;
    ChannelsItem *pChannelsItem; // deep copy; null when the heap was exhausted
    EpgDayList *dayList;
};

// A service entry with the key, a deep copy of the display record (null
// record, or no memory: null copy) and an empty day list.
EpgServiceEntry *NewEpgServiceEntry(const ServiceKey &key, const ChannelsItem *display);
// A day without an event list; null when the heap is exhausted.
EpgDayEntry *NewEpgDayEntry(int32_t year, int32_t month, int32_t day, int32_t weekDay);
// An event with a copy of the first titleLength bytes of title (CopyText)
// and its start time text; null when the heap is exhausted.
EpgEventEntry *NewEpgEventEntry(const char *title, size_t titleLength, int64_t startTime,
                                uint32_t duration);

class EpgProgramsListDataBase : public QObject {
    Q_OBJECT

public:
    EpgProgramsListDataBase();
    ~EpgProgramsListDataBase() override;

    // Appending hands the entry over to the cache; a null list does
    // nothing.
    void AppendService(EpgServiceEntry *service);
    void AppendDay(EpgDayList *days, EpgDayEntry *day);
    void AppendEvent(EpgEventList *events, EpgEventEntry *event);
    // Removes the day from the list without releasing it; an index outside
    // the list does nothing.
    void RemoveDay(EpgDayList *days, int index);
    // Releases every service entry with everything below it; the service
    // list stays, empty.
    void ClearServices();
    // Releases every event of the list and empties it; a null list does
    // nothing.
    void ClearEvents(EpgEventList *events);

    // Look-ups: 0 or null for a null list or an index outside the list.
    int GetServiceCount() const;
    int GetDayCount(const EpgDayList *days) const;
    EpgServiceEntry *GetService(int index) const;
    EpgDayList *GetDayList(int index) const;
    EpgDayEntry *GetDay(const EpgDayList *days, int index) const;
    EpgEventList *GetEventList(const EpgDayList *days, int index) const;
    EpgEventEntry *GetEvent(const EpgEventList *events, int index) const;

    // Days are equal when year, month, day and weekday are; events when
    // start, end and duration are. Null is never equal; a null argument
    // gives false or -1.
    bool ContainsDay(const EpgDayList *days, const EpgDayEntry *day) const;
    int IndexOfDay(const EpgDayList *days, const EpgDayEntry *day) const;
    bool ContainsEvent(const EpgEventList *events, const EpgEventEntry *event) const;
    int IndexOfEvent(const EpgEventList *events, const EpgEventEntry *event) const;

    // Stable sorts (null entries first): days by date, events by start.
    void SortDaysByDate(EpgDayList *days);
    void SortEventsByTime(EpgEventList *events);

private:
    QList<EpgServiceEntry *> *services_;
};

EpgProgramsListDataBase *GetEpgProgramsListDataBase();
void FreeEpgProgramsListDataBase();

#endif
