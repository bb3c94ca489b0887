/*
 * Makes a run of half-hour guide events whose texts are copies owned by this object, and keeps a
 * list of pointers to them for the calls under test. The pointers are valid only as long as the
 * object lives.
 */
#include "guide_events.h"

#include "play_list_entry.h"

GuideEvents::GuideEvents(int count) {
    for (int i = 0; i < count; ++i) {
        EpgEventEntry entry{};
        entry.title = CopyText(QByteArray("Event ") + QByteArray::number(i));
        // Two events fall into each hour: for i = 3 the text is 10 + 1 and 1 * 30, "11:30". The
        // start time of the first event is 10:00 UTC, so texts and numbers agree.
        entry.timeText = CopyText(QStringLiteral("%1:%2")
                                      .arg(10 + i / 2, 2, 10, QLatin1Char('0'))
                                      .arg(i % 2 * 30, 2, 10, QLatin1Char('0'))
                                      .toLatin1());
        entry.startTime = 1765533600 + i * 1800;
        entry.duration = 1800;
        entry.endTime = entry.startTime + entry.duration;
        entries_.push_back(entry);
        // Adding at the end of a deque leaves the existing elements where they are, so the
        // addresses already listed stay valid. A vector could move them when it grows.
        list_ << &entries_.back();
    }
}

GuideEvents::~GuideEvents() {
    for (EpgEventEntry &entry : entries_) {
        ReleaseText(entry.title);
        ReleaseText(entry.timeText);
    }
}
