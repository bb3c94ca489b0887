#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_PLAY_LIST_DRAG_CASES_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_PLAY_LIST_DRAG_CASES_H

#include "list_case_support.h"

#include <QObject>

#include <memory>

// Reordering the play list by real drags (under Xvfb).
class PlayListDragCases : public QObject {
    Q_OBJECT

public:
    explicit PlayListDragCases(ListItemProbe probe) : probe_(std::move(probe)) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dropReportsTheMove_data();
    void dropReportsTheMove();
    void noDropWithDragAndDropOff();
    void dragEndingOutsideLeavesNoPressedRow();

private:
    ListItemProbe probe_;
    std::unique_ptr<tavello::test::PlayerFixture> fixture_;
};

#endif
