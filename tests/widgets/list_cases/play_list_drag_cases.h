/*
 * Drag cases for Qt Test, where dropReportsTheMove runs once for each row that its _data slot
 * adds.
 */
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_PLAY_LIST_DRAG_CASES_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_PLAY_LIST_DRAG_CASES_H

#include "list_case_support.h"

// Reordering the play list by real drags (under Xvfb).
class PlayListDragCases : public ListCaseClass {
    Q_OBJECT

public:
    explicit PlayListDragCases(ListItemProbe probe) : ListCaseClass(std::move(probe)) {}

private slots:
    void dropReportsTheMove_data();
    void dropReportsTheMove();
    void noDropWithDragAndDropOff();
    // The drag ends 200 pixels to the right of the view.
    void dragEndingOutsideLeavesNoPressedRow();
};

#endif
