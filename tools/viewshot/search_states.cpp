// Fixture states of the programme search page, over the demo band's guide
// week written through the receiver's own guide into the run's database
// folder: the empty page, the busy page, results, a channel without
// programmes, no result, and the German texts.
#include "view_states.h"

#include "guide/search_view.h"

#include "kv_player_manager.h"

#include "demo_guide_week.h"

#include "runtime/sm.h"
#include "si/epg_ingest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>

namespace {

constexpr int kSearchWaitMs = 60000;

void StartSearchGuide() {
    static bool started = false;
    if (!started) {
        started = true;
        SM_Init();
        EPG_Init();
        tavello::test::WriteDemoGuideWeek(tavello::test::kDemoGuideUtc);
    }
    tavello::test::SetDemoGuideClock(tavello::test::kDemoGuideUtc);
}

// The page at the right edge of the video area, with the main menu's
// height, as the main window places it.
SearchView *PlaceSearch(QWidget *host) {
    StartSearchGuide();
    auto *view = new SearchView(host);
    view->setParent(host, Qt::Widget);
    view->setGeometry(host->width() - view->minimumWidth(), 0, view->minimumWidth(),
                      host->height());
    view->show();
    host->show();
    QCoreApplication::processEvents();
    return view;
}

// Types the text, clicks Search and waits for the result panes.
SearchView *SearchFor(QWidget *host, const QString &text) {
    SearchView *view = PlaceSearch(host);
    view->SearchlineEdit->setText(text);
    view->SearchBtnClickedSlot();
    QElapsedTimer waited;
    waited.start();
    while (view->SearchState() == SearchView::kSearchingState && waited.elapsed() < kSearchWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    return view;
}

// The busy page: the worker is held until the page goes, so the search
// waits behind it.
void PlaceBusy(QWidget *host) {
    SearchView *view = PlaceSearch(host);
    QMetaObject::invokeMethod(view->Worker(), [] {
        while (!QThread::currentThread()->isInterruptionRequested()) {
            QThread::msleep(5);
        }
    });
    view->SearchlineEdit->setText(QStringLiteral("expedition"));
    view->SearchBtnClickedSlot();
}

} // namespace

void RegisterSearchStates() {
    const QSize size(1200, 800);
    RegisterViewState({QStringLiteral("SearchView"), QStringLiteral("empty"), size,
                       [](QWidget *host) { PlaceSearch(host); }});
    RegisterViewState({QStringLiteral("SearchView"), QStringLiteral("busy"), size, PlaceBusy});
    RegisterViewState({QStringLiteral("SearchView"), QStringLiteral("results-expedition"), size,
                       [](QWidget *host) { SearchFor(host, QStringLiteral("expedition")); }});
    RegisterViewState(
        {QStringLiteral("SearchView"), QStringLiteral("results-news"), size, [](QWidget *host) {
             SearchView *view = SearchFor(host, QStringLiteral("news"));
             QCoreApplication::processEvents();
             QScrollBar *bar = view->scrollArea->verticalScrollBar();
             bar->setValue(bar->maximum() / 2);
         }});
    RegisterViewState({QStringLiteral("SearchView"), QStringLiteral("channel-only"), size,
                       [](QWidget *host) { SearchFor(host, QStringLiteral("rock'n")); }});
    RegisterViewState({QStringLiteral("SearchView"), QStringLiteral("no-result"), size,
                       [](QWidget *host) { SearchFor(host, QStringLiteral("<b>x</b>")); }});
    RegisterViewState(
        {QStringLiteral("SearchView"), QStringLiteral("german"), size, [](QWidget *host) {
             KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
             SearchView *view = SearchFor(host, QStringLiteral("1:45"));
             view->RetranslateTexts();
         }});
}
