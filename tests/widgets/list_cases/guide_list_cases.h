#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_GUIDE_LIST_CASES_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_GUIDE_LIST_CASES_H

#include "list_case_support.h"

#include <QObject>

#include <memory>

// The TV guide's NOW tiles, logo strip and day pages.
class GuideListCases : public QObject {
    Q_OBJECT

public:
    explicit GuideListCases(ListItemProbe probe) : probe_(std::move(probe)) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void nowTilesShowTheRecords();
    void nullRecordKeepsLaterIndexes();
    void updateOfAMissingTileDoesNothing();
    void clearRemovesEveryTile();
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

private:
    ListItemProbe probe_;
    std::unique_ptr<tavello::test::PlayerFixture> fixture_;
};

#endif
