// What the TV guide's tests share: the process set up as the program sets
// itself up for the guide (settings singleton on the build's application
// folder, the receiver's guide on a data folder of the process with a
// stopped clock, the play-list stores, the real list items), the guide's
// test calendar, and play-list entries and guide events made the way the
// receiver makes them.
#ifndef TAVELLO_TESTS_VIEWS_GUIDE_TV_GUIDE_TV_GUIDE_FIXTURE_H
#define TAVELLO_TESTS_VIEWS_GUIDE_TV_GUIDE_TV_GUIDE_FIXTURE_H

#include "guide_receiver.h"
#include "play_list_entries.h"
#include "player_fixture.h"

#include "epg_programs_list_data_base.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "view_list_items.h"

#include "test_clock.h"

#include <QList>

#include <string>
#include <vector>

namespace tavello::test {

// Tuesday 5 March 2024, 12:00:00 in guide seconds.
inline constexpr int64_t kGuideNow = 1709640000;
inline constexpr int64_t kGuideMidnight = 1709596800;
inline constexpr int64_t kGuideDay = 86400;
inline constexpr uint16_t kGuideNetworkId = 8468;
inline constexpr uint16_t kGuideTsId = 1025;

// The guide's seconds of a clock time on the day `day` days after today.
inline int64_t GuideTime(int day, int hour, int minute = 0) {
    return kGuideMidnight + day * kGuideDay + hour * 3600 + minute * 60;
}

// Set up once per test program, in main, after the application object.
class GuideTestProcess {
public:
    GuideTestProcess() {
        player_.Init();
        StartGuide();
        SetReceiverTime(kGuideNow);
        CreatePlayListDataBases();
        RegisterViewListItems();
    }

private:
    os::ScopedTestClock clock_;
    PlayerFixture player_;
};

// A channel of the current play list (owned by the original list).
inline PlaylistItemInfo *AddGuideChannel(const QByteArray &name, uint16_t serviceId) {
    PlaylistItemInfo *entry =
        MakeEntry(ServiceOf{name, serviceId, 522000, kGuideTsId, kGuideNetworkId});
    PlayListLock lock;
    GetOriginalPlayListDataBase()->AddNode(entry);
    GetCurrentPlayListDataBase()->AddNode(entry);
    return entry;
}

inline void RemoveGuideChannels() {
    PlayListLock lock;
    GetCurrentPlayListDataBase()->ClearNode();
    ReleaseEntries(*GetOriginalPlayListDataBase());
}

// Cache events for the rows, owned by the object.
class EventEntries {
public:
    EventEntries() = default;
    ~EventEntries() { cache_.ClearEvents(&events_); }
    EventEntries(const EventEntries &) = delete;
    EventEntries &operator=(const EventEntries &) = delete;

    EventEntries &Add(const std::string &title, int64_t start, uint32_t duration) {
        cache_.AppendEvent(&events_, NewEpgEventEntry(title.data(), title.size(), start, duration));
        return *this;
    }
    QList<EpgEventEntry *> &List() { return events_; }

private:
    EpgProgramsListDataBase cache_;
    EpgEventList events_;
};

} // namespace tavello::test

#endif
