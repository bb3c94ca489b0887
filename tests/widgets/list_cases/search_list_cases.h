/*
 * Declares the cases for the search lists as private slots, run by Qt Test in declaration order.
 * Each builds its own lists, so none relies on what an earlier one left behind.
 */
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_SEARCH_LIST_CASES_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_SEARCH_LIST_CASES_H

#include "list_case_support.h"

// The programme search's channel and programme lists.
class SearchListCases : public ListCaseClass {
    Q_OBJECT

public:
    explicit SearchListCases(ListItemProbe probe) : ListCaseClass(std::move(probe)) {}

private slots:
    void channelWithoutNameGivesNoTile();
    void channelTilesAndClicks();
    void programmeTileShowsTheRecord();
    void nullProgrammeAddsNothing();
    void clickOfATileThatKeptNothingGivesZeroes();
    void twoClicksShareTheBuffersAndReleaseTheFirstTexts();
    void lateTilesKeepCopiesOfTheirRecords();
};

#endif
