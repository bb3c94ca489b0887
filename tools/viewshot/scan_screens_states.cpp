// Fixture states of the automatic and manual channel-search screens and of
// the channel-search chooser, each placed as the main window places it.
#include "view_states.h"

#include "scan/auto_search_view.h"
#include "scan/manual_search_view.h"
#include "scan/search_channel_view.h"

namespace {

const QSize kFullHd(1920, 1080);

// A frameless window of the main window, drawn inside the host over its
// whole area.
template <typename View> View *Cover(QWidget *host, View *view) {
    view->setParent(host, Qt::Widget);
    view->setGeometry(host->rect());
    return view;
}

AutoSearchView *PlaceAutoSearch(QWidget *host) {
    return Cover(host, new AutoSearchView());
}

// A scan as the main window feeds it: TV count, radio count, percent,
// channel.
AutoSearchView *Searching(QWidget *host) {
    AutoSearchView *view = PlaceAutoSearch(host);
    view->searchBt->click();
    view->SetSearchDTVCount(2);
    view->SetSearchRadioCount(1);
    view->SetProgreeValue(37);
    view->SetCurrentChannel(QStringLiteral("CH36"));
    return view;
}

// The result page after a scan that found three TV and one radio service.
void Finished(QWidget *host, int state) {
    AutoSearchView *view = Searching(host);
    view->SetSearchDTVCount(3);
    view->SetSearchRadioCount(1);
    view->SetProgreeValue(100);
    view->SetSearchState(state);
}

// The manual screen on channel 36 as the stick reports its signal.
ManualSearchView *ReadyOnChannel36(QWidget *host) {
    auto *view = Cover(host, new ManualSearchView());
    view->SetComboBoxIndex(15);
    view->SetSearchState(1);
    view->SetStrengthValue(80);
    view->SetQualityValue(70);
    return view;
}

void ManualResult(QWidget *host, int tv, int radio) {
    ManualSearchView *view = ReadyOnChannel36(host);
    view->StartSearchBt->click();
    view->SetSearchState(3);
    view->SetSearchDTVCount(tv);
    view->SetSearchRadioCount(radio);
}

void RegisterAutoSearchStates() {
    const QString view = QStringLiteral("AutoSearchView");
    RegisterViewState({view, QStringLiteral("start"), kFullHd,
                       [](QWidget *host) { PlaceAutoSearch(host)->SetSearchState(1); }});
    RegisterViewState({view, QStringLiteral("searching-ch36"), kFullHd, Searching});
    RegisterViewState({view, QStringLiteral("stop-question"), kFullHd,
                       [](QWidget *host) { Searching(host)->cancelBt->click(); }});
    RegisterViewState(
        {view, QStringLiteral("complete"), kFullHd, [](QWidget *host) { Finished(host, 3); }});
    RegisterViewState(
        {view, QStringLiteral("not-complete"), kFullHd, [](QWidget *host) { Finished(host, 4); }});
}

void RegisterManualSearchStates() {
    const QString view = QStringLiteral("ManualSearchView");
    RegisterViewState({view, QStringLiteral("ready-ch36"), kFullHd, ReadyOnChannel36});
    RegisterViewState({view, QStringLiteral("searching"), kFullHd,
                       [](QWidget *host) { ReadyOnChannel36(host)->StartSearchBt->click(); }});
    RegisterViewState({view, QStringLiteral("result-tv-only"), kFullHd,
                       [](QWidget *host) { ManualResult(host, 2, 0); }});
    RegisterViewState({view, QStringLiteral("result-radio"), kFullHd,
                       [](QWidget *host) { ManualResult(host, 1, 1); }});
}

} // namespace

void RegisterScanScreensStates() {
    RegisterAutoSearchStates();
    RegisterManualSearchStates();
    RegisterViewState(
        {QStringLiteral("SearchChannelView"), QStringLiteral("manual-checked"), QSize(297, 700),
         [](QWidget *host) { Cover(host, new SearchChannelView())->ManualBt->click(); }});
}
