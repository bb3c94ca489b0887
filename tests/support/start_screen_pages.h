// The start screen's states that the end-to-end scenarios and the
// benchmarks of the main window wait for while a new user's first search
// runs: the welcome page with its "Channel search", the scan running, and
// the result page ready to save the list.
#ifndef TAVELLO_TESTS_SUPPORT_START_SCREEN_PAGES_H
#define TAVELLO_TESTS_SUPPORT_START_SCREEN_PAGES_H

#include "start/initial_view.h"

namespace tavello::test {

inline bool ShowsChannelSearch(const InitialView &start) {
    return start.isVisible() && start.ChannelsearchButton->isVisible();
}

inline bool ScanRuns(const InitialView &start) {
    return start.GetMode() == static_cast<int>(InitialView::kSearching);
}

inline bool ScanResultReady(const InitialView &start) {
    return start.GetMode() == static_cast<int>(InitialView::kSearchSucceed) &&
           start.Search_SaveListButton->isVisible() && start.Search_SaveListButton->isEnabled();
}

} // namespace tavello::test

#endif
