/*
 * Runs the case classes one after another on copies of the same probe, with the real drags behind
 * an entry point of their own.
 */
#include "list_cases.h"

#include "guide_list_cases.h"
#include "play_list_drag_cases.h"
#include "play_list_view_cases.h"
#include "search_list_cases.h"

#include <QTest>

int RunListCases(int argc, char **argv, const ListItemProbe &probe) {
    PlayListViewCases playList(probe);
    GuideListCases guide(probe);
    SearchListCases search(probe);
    int status = QTest::qExec(&playList, argc, argv);
    // Or-ing keeps a failure: results of 0, 2 and 0 give 2.
    status |= QTest::qExec(&guide, argc, argv);
    status |= QTest::qExec(&search, argc, argv);
    return status;
}

int RunListDragCases(int argc, char **argv, const ListItemProbe &probe) {
    PlayListDragCases drags(probe);
    return QTest::qExec(&drags, argc, argv);
}
