/*
 * Declares the play-list view's cases as private slots, which Qt Test finds through the
 * meta-object and runs in declaration order. The constructor only hands the probe on to the base
 * class.
 */
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_PLAY_LIST_VIEW_CASES_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_PLAY_LIST_VIEW_CASES_H

#include "list_case_support.h"

// The play-list view's rows, clicks, keys and edge scrolling.
class PlayListViewCases : public ListCaseClass {
    Q_OBJECT

public:
    explicit PlayListViewCases(ListItemProbe probe) : ListCaseClass(std::move(probe)) {}

private slots:
    // Qt Test calls this to fill the table for rowShowsTheRecord, which then runs once per table
    // row.
    void rowShowsTheRecord_data();
    void rowShowsTheRecord();
    void updateRefreshesEventTextsOnly();
    void updateOfAMissingRowDoesNothing();
    void rowUpdatedOutOfSightShowsAsInSight();
    void viewTakesTheRowWidth();
    void batchAddsTheSameRows();
    void refillShowsWhatANewListShows();
    void clicksAndDoubleClicksGiveTheRow();
    void enterGivesTheCurrentRow();
    void restingNearTheTopScrollsUp();
    void restingNearTheBottomScrollsDown();
    void dropRowTable_data();
    void dropRowTable();
};

#endif
