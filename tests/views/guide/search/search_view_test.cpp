// The search page over the demo band's week: the hand-over to the worker,
// the result panes and their tiles, the clicks, the no-result text and the
// end of the page during a search.
#include "guide_query_wraps.h"
#include "search_fixture.h"

#include "guide/search_view.h"
#include "guide/tv_guide_logo_icon_list_item.h"

#include "event_counter.h"
#include "global_application.h"
#include "offscreen_screen_leak.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

using namespace tavello::test;

Q_DECLARE_METATYPE(dvb_service_t *)
Q_DECLARE_METATYPE(pChannelsItem)

namespace {

// The page as the main window shows it.
std::unique_ptr<SearchView> ShownView() {
    auto view = std::make_unique<SearchView>();
    view->show();
    QCoreApplication::processEvents();
    return view;
}

void Type(SearchView &view, const QString &text) {
    view.SearchlineEdit->clear();
    QTest::keyClicks(view.SearchlineEdit, text);
}

void WaitForEnd(SearchView &view) {
    QTRY_VERIFY_WITH_TIMEOUT(view.SearchState() != SearchView::kSearchingState, 60000);
}

void SearchFor(SearchView &view, const QString &text) {
    Type(view, text);
    QTest::mouseClick(view.SearchBt, Qt::LeftButton);
    WaitForEnd(view);
}

void ClickRow(QListWidget *list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

QStringList ChannelTexts(SearchView &view) {
    QStringList texts;
    for (int i = 0; i < view.channellistWidget->count(); ++i) {
        auto *tile = qobject_cast<TvGuideLogoIconListItem *>(view.channellistWidget->RowWidget(i));
        texts << (tile ? tile->LogoLabel->text() : QStringLiteral("?"));
    }
    return texts;
}

} // namespace

class SearchViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qRegisterMetaType<dvb_service_t *>("dvb_service_t*");
        qRegisterMetaType<pChannelsItem>("pChannelsItem");
    }

    void cleanup() {
        SetQueryDelayMs(0);
        GuideQueries().clear();
    }

    void startsInTheEmptyPage() {
        const auto view = ShownView();
        QCOMPARE(view->SearchState(), 0);
        QCOMPARE(view->stackedWidget->currentIndex(), 0);
        QVERIFY(!view->ChannelsWidget->isVisible());
        QVERIFY(!view->TvShowWidget->isVisible());
        QCOMPARE(view->width(), 864);
        QCOMPARE(view->SearchTitleLabel->text(), QStringLiteral("SEARCH"));
        QCOMPARE(view->SearchlineEdit->placeholderText(),
                 QStringLiteral("Channel name, genre, tv show ..."));
    }

    // Return starts the search; a click while the busy page shows is
    // dropped, and the results are the first text's.
    void dropsRequestsWhileBusy() {
        const auto view = ShownView();
        SetQueryDelayMs(20);
        Type(*view, QStringLiteral("expedition"));
        QTest::keyClick(view->SearchlineEdit, Qt::Key_Return);
        QCOMPARE(view->SearchState(), 1);
        QCOMPARE(view->stackedWidget->currentIndex(), 1);
        QVERIFY(view->SearchingLable->movie() != nullptr);
        Type(*view, QStringLiteral("news"));
        QTest::mouseClick(view->SearchBt, Qt::LeftButton);
        QTest::keyClick(view->SearchlineEdit, Qt::Key_Return);
        WaitForEnd(*view);
        QCOMPARE(view->SearchState(), 0);
        QCOMPARE(ChannelTexts(*view), QStringList{QStringLiteral("Tavello Zwei HD")});
        // One per daily slot of "Expedition Alpen" and of the travel
        // programme found by the genre "foreign countries/expeditions".
        QCOMPARE(view->TvShowlistWidget->count(), 16);
        size_t nameSearches = 0;
        for (const RecordedCall &call : GuideQueries().calls(kServiceQuery)) {
            nameSearches += ReadQueryCall(call).matchMode == 1 ? 1 : 0;
        }
        QCOMPARE(nameSearches, size_t{1});
    }

    // The panes fit their tiles, three a row; TV SHOWS takes the rest of
    // the visible area or its own height.
    void fitsThePanesToTheTiles() {
        const auto view = ShownView();
        SearchFor(*view, QStringLiteral("expedition"));
        QVERIFY(view->ChannelsWidget->isVisible());
        QVERIFY(view->TvShowWidget->isVisible());
        QCOMPARE(view->channellistWidget->maximumHeight(), 98);
        QCOMPARE(view->ChannelsWidget->maximumHeight(), 138);
        const int visible = view->scrollArea->height();
        const int shows = 172 * 6;
        if (138 + shows + 40 > visible) {
            QCOMPARE(view->TvShowlistWidget->maximumHeight(), shows);
            QCOMPARE(view->TvShowWidget->maximumHeight(), shows + 40);
        } else {
            QCOMPARE(view->TvShowWidget->maximumHeight(), visible - 138);
        }

        SearchFor(*view, QStringLiteral("rock'n"));
        QCOMPARE(ChannelTexts(*view), QStringList{QStringLiteral("Rock'n'Roll HD")});
        QCOMPARE(view->TvShowlistWidget->count(), 0);
        QVERIFY(view->TvShowWidget->isVisible());
        QCOMPARE(view->TvShowWidget->maximumHeight(), view->scrollArea->height() - 138);
    }

    void showsTheTypedTextAsText() {
        const auto view = ShownView();
        SearchFor(*view, QStringLiteral("  <b>x</b> "));
        QCOMPARE(view->SearchState(), 2);
        QCOMPARE(view->stackedWidget->currentIndex(), 2);
        QTextDocument shown;
        shown.setHtml(view->SearchResultLabel->text());
        QCOMPARE(shown.toPlainText(), QStringLiteral("Sorry! 0 result found for \"<b>x</b>\"!"));

        // Blanks start nothing: the text goes, the page stays.
        GuideQueries().clear();
        Type(*view, QStringLiteral("   "));
        QTest::mouseClick(view->SearchBt, Qt::LeftButton);
        QCOMPARE(view->SearchState(), 2);
        QVERIFY(view->SearchResultLabel->text().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(GuideQueries().calls().size(), size_t{0});
    }

    void dropsInternetChannels() {
        const auto view = ShownView();
        SearchFor(*view, QStringLiteral("welle"));
        QCOMPARE(ChannelTexts(*view), QStringList{QStringLiteral("Welle (internet)")});
    }

    void showsLogosOrNames() {
        const auto view = ShownView();
        SearchFor(*view, QStringLiteral("ZDF HD"));
        auto *tile = qobject_cast<TvGuideLogoIconListItem *>(view->channellistWidget->RowWidget(0));
        QVERIFY(tile != nullptr);
        QVERIFY(!tile->LogoLabel->pixmap(Qt::ReturnByValue).isNull());
        SearchFor(*view, QStringLiteral("Tavello Eins HD"));
        QCOMPARE(ChannelTexts(*view), QStringList{QStringLiteral("Tavello Eins HD")});
    }

    void reportsChannelIdsAsSixteenBits() {
        const auto view = ShownView();
        QSignalSpy clicked(view.get(), &SearchView::ChannelsListItemClickedSig);
        SearchFor(*view, QStringLiteral("Kanal 40000"));
        QCOMPARE(view->channellistWidget->count(), 1);
        ClickRow(view->channellistWidget, 0);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(static_cast<quint16>(clicked[0][0].value<short>()), quint16{kGuideNetworkId});
        QCOMPARE(static_cast<quint16>(clicked[0][1].value<short>()), quint16{kGuideTsId});
        QCOMPARE(static_cast<quint16>(clicked[0][2].value<short>()), quint16{kWideServiceId});
    }

    void reportsTheClickedProgramme() {
        const auto view = ShownView();
        QSignalSpy clicked(view.get(), &SearchView::TvShowsItemClickedSig);
        SearchFor(*view, QStringLiteral("1:45"));
        QCOMPARE(view->TvShowlistWidget->count(), 2);
        ClickRow(view->TvShowlistWidget, 1);
        QCOMPARE(clicked.size(), 1);
        const auto *service = clicked[0][0].value<dvb_service_t *>();
        const auto *programme = clicked[0][1].value<pChannelsItem>();
        const DemoGuideService zwei = DemoService("Tavello Zwei HD");
        QCOMPARE(service->m_stService.m_dwServiceId, zwei.owner.serviceId);
        QCOMPARE(service->m_stService.m_dwTsId, zwei.owner.tsId);
        QCOMPARE(QByteArray(programme->eventName), QByteArray("Unterwegs in Norwegen"));
        QCOMPARE(QByteArray(programme->startTimeChr), QByteArray("01:45"));
        QCOMPARE(QByteArray(programme->endTimeChr), QByteArray("02:45"));
    }

    // A later search paints its result panes once, with the window: the
    // switch to the results page asks none of the page's widgets for a
    // paint of its own (the opaque contents of the panes were painted
    // twice, tiles and all). A window paint asked for during the search
    // (as the busy animation's frames ask) and still waiting when the
    // results come does not paint the panes before they are laid out.
    void paintsTheResultsOnce() {
        const auto view = ShownView();
        for (int search = 1; search <= 2; ++search) {
            EventCounter paints(QEvent::Paint);
            paints.Watch(view->scrollArea->widget());
            QSemaphore finished;
            const QMetaObject::Connection handed = connect(
                view->Worker(), &SearchThread::SearchFinishedSig, view->Worker(),
                [&finished] { finished.release(); }, Qt::DirectConnection);
            Type(*view, QStringLiteral("expedition"));
            QTest::mouseClick(view->SearchBt, Qt::LeftButton);
            view->SearchTitleLabel->update();
            // The results are queued behind that paint request once the
            // worker has emitted (the page's own connection comes first).
            QVERIFY(finished.tryAcquire(1, 60000));
            disconnect(handed);
            WaitForEnd(*view);
            QTRY_VERIFY(paints.count > 0);
            QCoreApplication::processEvents();
            QCOMPARE(paints.count, 1);
        }
    }

    // The page goes while a slow search runs: the query in flight ends,
    // no further one starts, and the worker goes with its thread.
    void endsDuringASearch() {
        auto view = ShownView();
        view->SetRetryDelay(SearchThread::kDefaultRetryDelayMs);
        QPointer<SearchThread> worker = view->Worker();
        SetQueryDelayMs(100);
        Type(*view, QStringLiteral("1:45"));
        QTest::mouseClick(view->SearchBt, Qt::LeftButton);
        QVERIFY(GuideQueries().waitFor(kServiceQuery, 1, std::chrono::seconds(30)));
        const size_t before = GuideQueries().calls().size();
        view.reset();
        QVERIFY(GuideQueries().calls().size() <= before + 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(worker.isNull());
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    SearchTestProcess process;
    SearchViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "search_view_test.moc"
