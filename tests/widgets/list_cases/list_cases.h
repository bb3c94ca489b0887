// The case tables of the list widgets (play list, TV guide, programme
// search), run on whatever item widgets are registered
// (SetListItemFactories). tests/widgets runs them on its recording items; a
// view test program that builds the real items runs the same cases in its
// main, after the application object is made:
//
//     RegisterViewListItems();
//     return RunListCases(argc, argv, probe);      // offscreen
//     return RunListDragCases(argc, argv, probe);  // under Xvfb (real drags)
//
// with a ListItemProbe that reads its items. The cases initialise the
// settings singleton on the build's application folder themselves.
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_LIST_CASES_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_LIST_CASES_H

#include "list_item_probe.h"

int RunListCases(int argc, char **argv, const ListItemProbe &probe);
int RunListDragCases(int argc, char **argv, const ListItemProbe &probe);

#endif
