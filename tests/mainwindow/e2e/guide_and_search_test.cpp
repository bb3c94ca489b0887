// The guide's and the programme search's clicks through the whole program,
// with the demo band's list saved and playing: the NOW tile of "Tavello Zwei
// HD" opens the event details with the guide's present title and times, and
// WATCH plays that channel's picture; a programme found by the search opens
// its details and WATCH plays its service; a channel found by the search
// plays at once.
#include "demo_services.h"
#include "player_harness.h"

#include "guide/search_view.h"
#include "guide/tv_guide_view.h"
#include "overlays/player/main_menu.h"
#include "scan/channel_detailed_info_view.h"
#include "search_icon_list.h"
#include "search_logo_icon_list.h"
#include "tv_guide_icon_list.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"

#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace tavello::test;

namespace {

// Upper bound only: the guide's sections come with the stream, under the
// sanitizers on a loaded machine.
constexpr int kGuideWaitMs = 120000;

template <typename T> T *View() {
    return PlayerHarness::Window().findChild<T *>();
}

// The present event's title of the play-list entry at index, once the
// guide has given its times; empty until then.
QString PresentTitle(int index) {
    PlayListLock lock;
    PlaylistItemInfo *entry = GetCurrentPlayListDataBase()->GetItemInfo(index);
    if (entry == nullptr || entry->pChannelsItem == nullptr) {
        return QString();
    }
    const ChannelsItem &record = *entry->pChannelsItem;
    if (record.startTimeChr == nullptr || record.startTimeChr[0] == '\0') {
        return QString();
    }
    return QString::fromUtf8(record.eventName);
}

void ClickRow(QListWidget *list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
}

// Plays the service at index and waits for its picture.
void ExpectPicture(int index) {
    QTRY_COMPARE(CurrentPlayListIndex(), index);
    const auto problems = PlayerHarness::WaitForPicture(DemoServicePictures()[index].marks);
    QVERIFY2(problems.empty(), ProblemText(problems).constData());
}

void Search(const QString &text) {
    QVERIFY(PlayerHarness::OpenMainMenu());
    QVERIFY(PlayerHarness::ClickButton(*View<MainMenu>(), "SearchBt"));
    auto *search = View<SearchView>();
    QTRY_VERIFY(search->isVisible());
    QVERIFY(PlayerHarness::Click(*search->SearchlineEdit));
    QTest::keyClick(search->SearchlineEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(search->SearchlineEdit, text);
    QCOMPARE(search->SearchlineEdit->text(), text);
    QVERIFY(PlayerHarness::ClickButton(*search, "SearchBt"));
    QTRY_VERIFY_WITH_TIMEOUT(search->SearchState() != SearchView::kSearchingState, kGuideWaitMs);
    QCOMPARE(search->SearchState(), int(SearchView::kResultsState));
}

} // namespace

class GuideAndSearchTest : public QObject {
    Q_OBJECT

private slots:
    void savedListPlays() { QVERIFY(PlayerHarness::LoadSavedListAndPlay()); }

    void guideTileOpensTheDetails() {
        const int zwei = PlayListNames().indexOf(QStringLiteral("Tavello Zwei HD"));
        QVERIFY(zwei >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(!PresentTitle(zwei).isEmpty(), kGuideWaitMs);

        QVERIFY(PlayerHarness::OpenMainMenu());
        QVERIFY(PlayerHarness::ClickButton(*View<MainMenu>(), "TvGuideBt"));
        auto *guide = View<TvGuideView>();
        QTRY_VERIFY(guide->isVisible());
        QTRY_VERIFY(guide->ChannelIconList->count() > zwei);
        ClickRow(guide->ChannelIconList, zwei);

        auto *details = View<ChannelDetailedInfoView>();
        QTRY_VERIFY(details->isVisible());
        QCOMPARE(details->GetPlayListIndex(), zwei);
        QCOMPARE(details->NameLabel->text(), PresentTitle(zwei));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d - \\d\\d:\\d\\d$"))
                     .match(details->TimeLabel->text())
                     .hasMatch(),
                 qPrintable(details->TimeLabel->text()));
        QVERIFY(details->WatchPushButton->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(details));
        PlayerHarness::Screenshot(QStringLiteral("guide-details.png"));

        QVERIFY(PlayerHarness::ClickButton(*details, "WatchPushButton"));
        QVERIFY(!details->isVisible());
        ExpectPicture(zwei);
    }

    // The present programme of "Tavello Eins HD", found by its title: the
    // multiplex that plays carries its present and following events.
    void programmeResultOpensTheDetails() {
        const int eins = PlayListNames().indexOf(QStringLiteral("Tavello Eins HD"));
        QVERIFY(eins >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(!PresentTitle(eins).isEmpty(), kGuideWaitMs);
        Search(PresentTitle(eins));
        SearchIconList *shows = View<SearchView>()->TvShowlistWidget;
        QVERIFY(shows->count() > 0);

        // The title may run on other channels or days: the tile whose
        // details offer WATCH on Eins HD.
        auto *details = View<ChannelDetailedInfoView>();
        bool found = false;
        QStringList seen;
        for (int row = 0; row < shows->count() && !found; ++row) {
            ClickRow(shows, row);
            QTRY_VERIFY(details->isVisible());
            found = details->GetPlayListIndex() == eins && details->WatchPushButton->isVisible();
            seen.append(QStringLiteral("%1 %2 on %3%4")
                            .arg(details->NameLabel->text(), details->TimeLabel->text())
                            .arg(details->GetPlayListIndex())
                            .arg(details->WatchPushButton->isVisible() ? QStringLiteral(", WATCH")
                                                                       : QString()));
            if (!found) {
                QVERIFY(PlayerHarness::ClickButton(*details, "BackPushButton"));
            }
        }
        QVERIFY2(found, qPrintable(QStringLiteral("\"%1\" on %2 now; the tiles' details: %3")
                                       .arg(PresentTitle(eins))
                                       .arg(eins)
                                       .arg(seen.join(QStringLiteral("; ")))));
        QCOMPARE(details->NameLabel->text(), PresentTitle(eins));
        QVERIFY(PlayerHarness::ClickButton(*details, "WatchPushButton"));
        ExpectPicture(eins);
    }

    void channelResultSwitchesAtOnce() {
        const int rock = PlayListNames().indexOf(QStringLiteral("Rock'n'Roll HD"));
        QVERIFY(rock >= 0);
        Search(QStringLiteral("Rock"));
        SearchLogoIconList *channels = View<SearchView>()->channellistWidget;
        QTRY_COMPARE(channels->count(), 1);
        ClickRow(channels, 0);
        ExpectPicture(rock);
    }

    void closesAtTheEndOfTheSession() {
        QVERIFY(::kill(::getpid(), SIGTERM) == 0);
        QTRY_VERIFY(!PlayerHarness::Window().isVisible());
    }
};

int main(int argc, char **argv) {
    GuideAndSearchTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "guide_and_search_test.moc"
