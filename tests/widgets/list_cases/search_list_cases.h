#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_SEARCH_LIST_CASES_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_SEARCH_LIST_CASES_H

#include "list_case_support.h"

#include <QObject>

#include <memory>

// The programme search's channel and programme lists.
class SearchListCases : public QObject {
    Q_OBJECT

public:
    explicit SearchListCases(ListItemProbe probe) : probe_(std::move(probe)) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void channelWithoutNameGivesNoTile();
    void channelTilesAndClicks();
    void programmeTileShowsTheRecord();
    void nullProgrammeAddsNothing();
    void clickOfATileThatKeptNothingGivesZeroes();
    void twoClicksShareTheBuffersAndReleaseTheFirstTexts();

private:
    ListItemProbe probe_;
    std::unique_ptr<tavello::test::PlayerFixture> fixture_;
};

#endif
