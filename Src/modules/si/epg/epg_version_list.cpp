/*
 * Remembers in memory which version of each guide event was last seen, so that versionListCheck
 * can tell new and changed events from known ones. Events are grouped by service and identified by
 * start time, with at most one entry per start. A check may also drop entries that overlap the new
 * event or have left the guide window. The public functions take the list's lock; findService and
 * checkService expect it to be held already.
 */
#include "epg_version_list.h"

#include "si/epg_time.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tavello::epg {

namespace {

struct EventEntry {
    uint32_t start;
    uint32_t duration;
    uint16_t version;
};

struct ServiceEntry {
    EPG_ServiceId_t id;
    std::vector<EventEntry> events;
};

struct VersionList {
    std::mutex lock;
    std::vector<ServiceEntry> services;
};

VersionList &versionList() {
    static VersionList &list = *new VersionList; // the schedule task uses it until the end
    return list;
}

struct Window {
    int64_t start;
    int64_t end;

    static Window now() {
        Window window{};
        EPG_GetGuideWindow(&window.start, &window.end);
        return window;
    }
    bool excludes(uint32_t start, uint32_t duration) const {
        // Widened to 64 bits because start plus duration can pass the 32-bit limit. Both edges
        // count as inside: an event ending exactly at the window's start is kept.
        return int64_t{start} + duration < this->start || int64_t{start} > end;
    }
};

bool sameService(const EPG_ServiceId_t &a, const EPG_ServiceId_t &b) {
    return a.m_wOnId == b.m_wOnId && a.m_wTsId == b.m_wTsId && a.m_wServiceId == b.m_wServiceId;
}

// Both ends are excluded, so back-to-back events do not overlap: one at 1000 lasting 600 ends at
// 1600, and a start at 1600 is not inside it.
bool strictlyInside(int64_t point, int64_t start, int64_t duration) {
    return start < point && point < start + duration;
}

// Testing each start against the other event covers partial overlap and containment: 1000 lasting
// 1800 and 1600 lasting 600 overlap, as 1000 < 1600 < 2800. Equal starts pass neither test, so
// checkService handles them first.
bool overlaps(const EventEntry &entry, uint32_t start, uint32_t duration) {
    return strictlyInside(entry.start, start, duration) ||
           strictlyInside(start, entry.start, entry.duration);
}

ServiceEntry *findService(VersionList &list, const EPG_ServiceId_t &service) {
    auto found =
        std::find_if(list.services.begin(), list.services.end(),
                     [&](const ServiceEntry &entry) { return sameService(entry.id, service); });
    // Points into the vector, so it is valid only under the lock and until services are added or
    // removed.
    return found != list.services.end() ? &*found : nullptr;
}

// Walks the service's entries: an entry at the same start decides at once;
// overlapping entries and entries outside the window are removed.
VersionCheck checkService(ServiceEntry &entry, const EventEntry &event, const Window &window) {
    auto &events = entry.events;
    for (auto it = events.begin(); it != events.end();) {
        if (it->start == event.start) {
            if (it->version == event.version) {
                return kVersionKnown;
            }
            it->version = event.version;
            it->duration = event.duration;
            return kVersionChanged;
        }
        if (overlaps(*it, event.start, event.duration) ||
            window.excludes(it->start, it->duration)) {
            it = events.erase(it);
        } else {
            ++it;
        }
    }
    // Taken after the walk, so a service whose old entries were all just dropped counts as first
    // again.
    const bool first = events.empty();
    events.push_back(event);
    return first ? kVersionFirstOfService : kVersionAppended;
}

} // namespace

VersionCheck versionListCheck(const EPG_ServiceId_t &service, uint32_t startTime, uint32_t duration,
                              uint8_t version) {
    const Window window = Window::now();
    // An event outside the window gets the same answer as an unchanged one and is not recorded.
    if (window.excludes(startTime, duration)) {
        return kVersionKnown;
    }
    const EventEntry event{startTime, duration, version};
    VersionList &list = versionList();
    std::lock_guard<std::mutex> guard(list.lock);
    if (ServiceEntry *entry = findService(list, service)) {
        return checkService(*entry, event, window);
    }
    list.services.push_back(ServiceEntry{service, {event}});
    return kVersionFirstOfService;
}

// After this, the next check of that start cannot find the old version. The service stays even
// with no events left, until versionListPrune or versionListClear removes it.
void versionListForget(const EPG_ServiceId_t &service, uint32_t startTime) {
    VersionList &list = versionList();
    std::lock_guard<std::mutex> guard(list.lock);
    if (ServiceEntry *entry = findService(list, service)) {
        auto &events = entry->events;
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [&](const EventEntry &e) { return e.start == startTime; }),
                     events.end());
    }
}

void versionListPrune() {
    const Window window = Window::now();
    VersionList &list = versionList();
    std::lock_guard<std::mutex> guard(list.lock);
    for (ServiceEntry &entry : list.services) {
        auto &events = entry.events;
        events.erase(std::remove_if(
                         events.begin(), events.end(),
                         [&](const EventEntry &e) { return window.excludes(e.start, e.duration); }),
                     events.end());
    }
    // Runs after the events are pruned, so services emptied just now go too, as do those emptied
    // by versionListForget.
    list.services.erase(
        std::remove_if(list.services.begin(), list.services.end(),
                       [](const ServiceEntry &entry) { return entry.events.empty(); }),
        list.services.end());
}

void versionListClear() {
    VersionList &list = versionList();
    std::lock_guard<std::mutex> guard(list.lock);
    list.services.clear();
}

// Counts events, not services; the number may be out of date once the lock is released.
size_t versionListSize() {
    VersionList &list = versionList();
    std::lock_guard<std::mutex> guard(list.lock);
    size_t size = 0;
    for (const ServiceEntry &entry : list.services) {
        size += entry.events.size();
    }
    return size;
}

} // namespace tavello::epg
