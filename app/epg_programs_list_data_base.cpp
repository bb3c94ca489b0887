/*
 * Builds, searches, sorts and releases a tree of services, days and events held as lists of
 * pointers. The file-local helpers hold most of the logic, and the class methods pass their lists
 * to them. Entries are made by the New functions and then appended. Releasing works from the
 * events upwards, because a parent must still be readable while its children are released. One
 * shared instance is made on first use and lives until it is freed.
 */
#include "epg_programs_list_data_base.h"

#include "runtime/sm_heap.h"
#include <cstring>

namespace {

EpgProgramsListDataBase *g_cache = nullptr;

// The record is filled with zero bytes and no constructor runs, so Record must be a plain struct.
// SM_Free, not delete, gives it back.
template <typename Record> Record *NewZeroed() {
    auto *record = static_cast<Record *>(SM_Malloc(sizeof(Record)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(Record));
    }
    return record;
}

void ReleaseEvent(EpgEventEntry *event) {
    if (event == nullptr) {
        return;
    }
    ReleaseText(event->title);
    ReleaseText(event->timeText);
    std::memset(event, 0, sizeof(*event));
    SM_Free(event);
}

// Two allocators meet here: the event list is a C++ object and needs delete, while the day record
// came from the receiver heap and needs SM_Free. A day that never got an event has a null list.
void ReleaseDay(EpgDayEntry *day) {
    if (day == nullptr) {
        return;
    }
    if (day->eventList != nullptr) {
        for (EpgEventEntry *event : *day->eventList) {
            ReleaseEvent(event);
        }
        day->eventList->clear();
        delete day->eventList;
    }
    SM_Free(day);
}

void ReleaseService(EpgServiceEntry *service) {
    if (service == nullptr) {
        return;
    }
    if (service->dayList != nullptr) {
        for (EpgDayEntry *day : *service->dayList) {
            ReleaseDay(day);
        }
        service->dayList->clear();
    }
    FreeChannelsItem(service->pChannelsItem);
    delete service->dayList;
    delete service;
}

bool EqualDays(const EpgDayEntry *a, const EpgDayEntry *b) {
    return a != nullptr && b != nullptr && a->year == b->year && a->month == b->month &&
           a->day == b->day && a->weekDay == b->weekDay;
}

// Titles are left out of the comparison, so two events with the same times count as equal even
// when their names differ.
bool EqualEvents(const EpgEventEntry *a, const EpgEventEntry *b) {
    return a != nullptr && b != nullptr && a->startTime == b->startTime &&
           a->endTime == b->endTime && a->duration == b->duration;
}

// Null before everything else; two nulls are equal.
bool DayAfter(const EpgDayEntry *a, const EpgDayEntry *b) {
    // With a null on either side, the answer is true only when a is not null: (day, null) is
    // swapped, (null, day) and (null, null) are not.
    if (a == nullptr || b == nullptr) {
        return a != nullptr;
    }
    if (a->year != b->year) {
        return a->year > b->year;
    }
    if (a->month != b->month) {
        return a->month > b->month;
    }
    // The weekday plays no part here although EqualDays compares it, so entries with one date and
    // different weekdays keep their order.
    return a->day > b->day;
}

bool EventAfter(const EpgEventEntry *a, const EpgEventEntry *b) {
    if (a == nullptr || b == nullptr) {
        return a != nullptr;
    }
    return a->startTime > b->startTime;
}

// Bubble sort: equal entries keep their order.
template <typename Entry, typename After> void BubbleSort(QList<Entry *> &list, After after) {
    const int n = list.size();
    for (int i = 0; i + 1 < n; ++i) {
        // Each pass moves the latest remaining entry to the end, so the next pass stops one place
        // earlier: with three entries, pass 0 compares pairs 0-1 and 1-2, pass 1 only 0-1.
        for (int j = 0; j + 1 < n - i; ++j) {
            if (after(list.at(j), list.at(j + 1))) {
                list.swapItemsAt(j, j + 1);
            }
        }
    }
}

// Linear search by value, so entry may be a probe that is not itself in the list. The first match
// wins, and null elements are passed over because the equality functions reject them.
template <typename Entry, typename Equal>
int IndexOf(const QList<Entry *> *list, const Entry *entry, Equal equal) {
    if (list == nullptr || entry == nullptr) {
        return -1;
    }
    for (int i = 0; i < list->size(); ++i) {
        if (equal(list->at(i), entry)) {
            return i;
        }
    }
    return -1;
}

template <typename Entry> Entry *At(const QList<Entry *> *list, int index) {
    return list != nullptr && index >= 0 && index < list->size() ? list->at(index) : nullptr;
}

} // namespace

EpgServiceEntry *NewEpgServiceEntry(const ServiceKey &key, const ChannelsItem *display) {
    // The day list has to exist from the start, because AppendDay does nothing for a null list.
    return new EpgServiceEntry{key, display != nullptr ? CopyChannelsItem(*display) : nullptr,
                               new EpgDayList};
}

EpgDayEntry *NewEpgDayEntry(int32_t year, int32_t month, int32_t day, int32_t weekDay) {
    auto *entry = NewZeroed<EpgDayEntry>();
    if (entry != nullptr) {
        *entry = EpgDayEntry{year, month, day, weekDay, nullptr};
    }
    return entry;
}

EpgEventEntry *NewEpgEventEntry(const char *title, size_t titleLength, int64_t startTime,
                                uint32_t duration) {
    auto *event = NewZeroed<EpgEventEntry>();
    if (event == nullptr) {
        return nullptr;
    }
    event->title = CopyText(title, titleLength);
    event->startTime = startTime;
    event->duration = duration;
    // The duration widens to 64 bits in the sum: start 1000 and duration 3600 give 4600.
    event->endTime = startTime + duration;
    event->timeText = ClockText(startTime);
    return event;
}

EpgProgramsListDataBase::EpgProgramsListDataBase() : services_(new QList<EpgServiceEntry *>) {}

// The same walk as ClearServices, under the same release rule: empty texts
// may be the shared empty text.
EpgProgramsListDataBase::~EpgProgramsListDataBase() {
    ClearServices();
    delete services_;
}

void EpgProgramsListDataBase::AppendService(EpgServiceEntry *service) {
    services_->append(service);
}

void EpgProgramsListDataBase::AppendDay(EpgDayList *days, EpgDayEntry *day) {
    if (days != nullptr) {
        days->append(day);
    }
}

void EpgProgramsListDataBase::AppendEvent(EpgEventList *events, EpgEventEntry *event) {
    if (events != nullptr) {
        events->append(event);
    }
}

// Afterwards the cache no longer reaches the day through this list and will not release it from
// there, so the caller needs its pointer beforehand, for instance from GetDay with the same index.
void EpgProgramsListDataBase::RemoveDay(EpgDayList *days, int index) {
    if (days != nullptr && index >= 0 && index < days->size()) {
        days->removeAt(index);
    }
}

// Pointers to services, days and events that the look-ups returned earlier dangle after this.
void EpgProgramsListDataBase::ClearServices() {
    for (EpgServiceEntry *service : *services_) {
        ReleaseService(service);
    }
    services_->clear();
}

// The list object itself survives, so a day's eventList pointer stays valid and the list can be
// filled again.
void EpgProgramsListDataBase::ClearEvents(EpgEventList *events) {
    if (events == nullptr) {
        return;
    }
    for (EpgEventEntry *event : *events) {
        ReleaseEvent(event);
    }
    events->clear();
}

int EpgProgramsListDataBase::GetServiceCount() const {
    return services_->size();
}

int EpgProgramsListDataBase::GetDayCount(const EpgDayList *days) const {
    return days == nullptr ? 0 : days->size();
}

EpgServiceEntry *EpgProgramsListDataBase::GetService(int index) const {
    return At(services_, index);
}

EpgDayList *EpgProgramsListDataBase::GetDayList(int index) const {
    EpgServiceEntry *service = At(services_, index);
    return service == nullptr ? nullptr : service->dayList;
}

EpgDayEntry *EpgProgramsListDataBase::GetDay(const EpgDayList *days, int index) const {
    return At(days, index);
}

EpgEventList *EpgProgramsListDataBase::GetEventList(const EpgDayList *days, int index) const {
    EpgDayEntry *day = At(days, index);
    return day == nullptr ? nullptr : day->eventList;
}

EpgEventEntry *EpgProgramsListDataBase::GetEvent(const EpgEventList *events, int index) const {
    return At(events, index);
}

bool EpgProgramsListDataBase::ContainsDay(const EpgDayList *days, const EpgDayEntry *day) const {
    return IndexOfDay(days, day) >= 0;
}

int EpgProgramsListDataBase::IndexOfDay(const EpgDayList *days, const EpgDayEntry *day) const {
    return IndexOf(days, day, EqualDays);
}

bool EpgProgramsListDataBase::ContainsEvent(const EpgEventList *events,
                                            const EpgEventEntry *event) const {
    return IndexOfEvent(events, event) >= 0;
}

int EpgProgramsListDataBase::IndexOfEvent(const EpgEventList *events,
                                          const EpgEventEntry *event) const {
    return IndexOf(events, event, EqualEvents);
}

void EpgProgramsListDataBase::SortDaysByDate(EpgDayList *days) {
    if (days != nullptr) {
        BubbleSort(*days, DayAfter);
    }
}

void EpgProgramsListDataBase::SortEventsByTime(EpgEventList *events) {
    if (events != nullptr) {
        BubbleSort(*events, EventAfter);
    }
}

EpgProgramsListDataBase *GetEpgProgramsListDataBase() {
    if (g_cache == nullptr) {
        g_cache = new EpgProgramsListDataBase;
    }
    return g_cache;
}

// Resetting the pointer lets the next GetEpgProgramsListDataBase call build a fresh, empty cache
// instead of returning the deleted one.
void FreeEpgProgramsListDataBase() {
    delete g_cache;
    g_cache = nullptr;
}
