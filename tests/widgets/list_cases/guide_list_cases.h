/*
 * Qt Test finds these private slots through the meta-object and runs them in declaration order.
 * The base class's initTestCase runs before the first and its cleanupTestCase after the last, so
 * the cases can count on its fixture, and they can read item widgets through the inherited probe_.
 */
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_GUIDE_LIST_CASES_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_GUIDE_LIST_CASES_H

#include "list_case_support.h"

// The TV guide's NOW tiles, logo strip and day pages.
class GuideListCases : public ListCaseClass {
    Q_OBJECT

public:
    // The probe arrives by value, so moving it on leaves the caller's probe usable for the other
    // case classes.
    explicit GuideListCases(ListItemProbe probe) : ListCaseClass(std::move(probe)) {}

private slots:
    void nowTilesShowTheRecords();
    void nullRecordKeepsLaterIndexes();
    void updateOfAMissingTileDoesNothing();
    void clearRemovesEveryTile();
    void refillShowsWhatANewListShows();
    void rowBatchEndsAsRowByRowChanges();
    void tilesAreMadeAsTheirRowsComeIntoView();
    void scrollAreaAroundTheListDecidesWhatIsInView();
    void lateTileShowsTheTextsOfItsAddAndUpdate();
    void refillAndClearWithTilesStillToMake();
    void logoStripReportsDragsAsDisplacements();
    void logoStripReportsTheWheel();
    void logoStripNeverSelects();
    void emptyRowGetsOneBlankCell();
    void rowOperationsOnMissingRowsDoNothing();
    void blankCellsAtBothEndsAndRemovals();
    void setRowEventsReplacesTheCells();
    void cellClickGivesChannelAndEvent();
    void hoverShowsOnlyTheRowUnderThePointer();
    void hoverWithNoRowHidesEveryScrollBar();
    void scrollBarMovesAreForwarded();
    void wheelDoesNotScrollTheDayPage();
};

#endif
