// Guide events (EpgEventEntry) of the list cases, with texts on the receiver
// heap as the guide cache keeps them; released with the list.
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_GUIDE_EVENTS_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_GUIDE_EVENTS_H

#include "epg_programs_list_data_base.h"

#include <QList>

#include <deque>

class GuideEvents {
public:
    // count events "Event 0" ... at "10:00", "10:30", ...
    explicit GuideEvents(int count);
    ~GuideEvents();
    GuideEvents(const GuideEvents &) = delete;
    GuideEvents &operator=(const GuideEvents &) = delete;

    QList<EpgEventEntry *> &List() { return list_; }

private:
    std::deque<EpgEventEntry> entries_;
    QList<EpgEventEntry *> list_;
};

#endif
