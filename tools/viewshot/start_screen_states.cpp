// Fixture states of the start screen and its save-list box.
#include "view_states.h"

#include "full_window_screens.h"

#include "scan/save_channel_list_view.h"
#include "start/initial_view.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const QSize kFullHd(1920, 1080);

// The start screen over the whole picture, as the main window places it,
// in the given mode; the picture's size gives the scale.
InitialView *PlaceStartScreen(QWidget *host, int mode) {
    // The host owns the view and deletes it after the picture. Qt::Widget in setParent drops
    // window flags, so the view is drawn as part of the host.
    auto *view = new InitialView(host);
    view->setParent(host, Qt::Widget);
    view->setGeometry(host->rect());
    view->SetScaleFactor(ScaleOfPicture(host->size()));
    view->SetMode(mode);
    host->show();
    // Callers click buttons and feed progress right after this returns, so the switch to the
    // mode's page has to be over by then.
    WaitForPageSwitches();
    return view;
}

// One progress record naming the channels, fed as the main window feeds it.
void Feed(InitialView *view, int percent, int total, const QStringList &names) {
    auto record = std::make_unique<SearchProgressInfo_t>();
    // The zeroed record supplies the end of each name, because the copies below write no
    // terminator. It also gives the fields not set here a defined value.
    std::memset(record.get(), 0, sizeof(SearchProgressInfo_t));
    record->m_bPercent = static_cast<uint8_t>(percent);
    // This counts only the names in this record, while total is the running sum over the search:
    // the second record of SearchTwelve has 6 names and a total of 12.
    record->m_wTvCount = static_cast<uint16_t>(names.size());
    for (int index = 0; index < names.size(); ++index) {
        // Names lie in slots of fixed width, so name 2 begins at 2 * SEARCH_NAME_SLOT_BYTES. A
        // copy stops one byte short of its slot, which keeps a zero before the next name; longer
        // names are cut. The caller must not pass more names than the record has slots.
        const QByteArray name = names[index].toLatin1();
        std::memcpy(record->m_pbTvNames + index * SEARCH_NAME_SLOT_BYTES, name.constData(),
                    std::min<size_t>(name.size(), SEARCH_NAME_SLOT_BYTES - 1));
    }
    view->SetFoundChannelCount(total);
    view->SetSearchProgress(percent);
    view->AddFoundChannels(record.get());
}

// Twelve channels in two records, logo-table channels and others.
const QStringList kFirstRecord = {"Das Erste HD",   "Tavello Eins HD", "3Sat HD",
                                  "Tavello Kultur", "Arte HD",         "Tavello Klassik"};
const QStringList kSecondRecord = {"BR HD",    "Tavello Sport", "CNN", "Tavello Nachrichten",
                                   "euronews", "Tavello Kinder"};

// Goes through the search the way a user would: welcome page, click on the search button, a first
// record at 20 percent, then a second at the given percent.
InitialView *SearchTwelve(QWidget *host, int percent) {
    InitialView *view = PlaceStartScreen(host, InitialView::kWelcomeSearch);
    view->ChannelsearchButton->click();
    // The records are fed only after the click's page switch has ended.
    WaitForPageSwitches();
    Feed(view, 20, 6, kFirstRecord);
    Feed(view, percent, 12, kSecondRecord);
    // Feeding 100 percent doesn't choose the result page here; the mode is set explicitly. With 45
    // the view stays in its search.
    if (percent == 100) {
        view->SetMode(InitialView::kSearchSucceed);
        WaitForPageSwitches();
    }
    return view;
}

void RegisterPage(const char *name, int mode) {
    // The mode is captured by value because the lambda runs long after this function has returned.
    // QStringLiteral takes only literals, so the name passed as a pointer goes through fromLatin1.
    RegisterViewState({QStringLiteral("InitialView"), QString::fromLatin1(name), kFullHd,
                       [mode](QWidget *host) { PlaceStartScreen(host, mode); }});
}

void RegisterFirstSearchStates() {
    RegisterViewState({QStringLiteral("InitialView"), QStringLiteral("searching-45"), kFullHd,
                       [](QWidget *host) { SearchTwelve(host, 45); }});
    RegisterViewState({QStringLiteral("InitialView"), QStringLiteral("result-12"), kFullHd,
                       [](QWidget *host) { SearchTwelve(host, 100); }});
    // Half of kFullHd in each direction, so the same result page is drawn with the scale of a
    // smaller picture.
    RegisterViewState({QStringLiteral("InitialView"), QStringLiteral("result-12-960x540"),
                       QSize(960, 540), [](QWidget *host) { SearchTwelve(host, 100); }});
    RegisterViewState({QStringLiteral("InitialView"), QStringLiteral("result-save-box"), kFullHd,
                       [](QWidget *host) {
                           InitialView *view = SearchTwelve(host, 100);
                           // The click comes first and the box is then looked up among the view's
                           // children, so the name is typed into the box that the click opened.
                           view->Search_SaveListButton->click();
                           auto *box = view->findChild<SaveChannelListView *>();
                           box->ChannelListNameLineEdit->setText(QStringLiteral("Wohnzimmer"));
                       }});
    // The confirmation page as the box shows it after a save, without
    // saving anything.
    RegisterViewState(
        {QStringLiteral("InitialView"), QStringLiteral("result-saved"), kFullHd, [](QWidget *host) {
             InitialView *view = SearchTwelve(host, 100);
             view->Search_SaveListButton->click();
             // Only the page and its label are set, so no list is stored. The name is a long one,
             // to show how the label copes with it.
             auto *box = view->findChild<SaveChannelListView *>();
             box->SetPage(SaveChannelListView::kShowPage);
             box->SaveSucceedNameLabel->SetText(
                 QStringLiteral("Wohnzimmer im Erdgeschoss mit der Dachantenne"));
         }});
    RegisterViewState({QStringLiteral("InitialView"), QStringLiteral("repeat-id-box"), kFullHd,
                       [](QWidget *host) {
                           InitialView *view = PlaceStartScreen(host, InitialView::kSearchRepeat);
                           view->SetTavelloId(QStringLiteral("00000012345"));
                           view->SetSoftwareVersion(QStringLiteral("1.0.0.0"));
                           view->SetFirmwareVersion(QStringLiteral("V1.2-105"));
                           QCoreApplication::processEvents();
                       }});
    RegisterViewState(
        {QStringLiteral("InitialView"), QStringLiteral("help-row"), kFullHd, [](QWidget *host) {
             // The click can follow directly, since PlaceStartScreen has already waited for the
             // welcome page.
             PlaceStartScreen(host, InitialView::kWelcomeSearch)->helpTextButton->click();
         }});
}

// The box with its margin gives the picture size of the states that use it: 570 + 2 * 20 = 610
// wide and 133 + 2 * 20 = 173 high. Changing the box size or the offset means changing those sizes
// too.
SaveChannelListView *PlaceSaveBox(QWidget *host) {
    auto *box = new SaveChannelListView(host);
    box->SetScaleFactor(1.0);
    box->setFixedSize(570, 133);
    box->move(20, 20);
    return box;
}

} // namespace

void RegisterStartScreenStates() {
    // Registered first, so this is the state drawn for InitialView when no --state is given.
    RegisterPage("loading", InitialView::kLoading);
    RegisterPage("welcome-search", InitialView::kWelcomeSearch);
    RegisterPage("welcome-get-started", InitialView::kWelcomeGetStarted);
    RegisterPage("first-update", InitialView::kFirstUpdate);
    RegisterPage("update", InitialView::kUpdate);
    RegisterPage("failed", InitialView::kSearchFailed);
    RegisterFirstSearchStates();
    RegisterViewState({QStringLiteral("SaveChannelListView"), QStringLiteral("input"),
                       QSize(610, 173), [](QWidget *host) {
                           PlaceSaveBox(host)->ChannelListNameLineEdit->setText(
                               QStringLiteral("Wohnzimmer"));
                       }});
    RegisterViewState({QStringLiteral("SaveChannelListView"), QStringLiteral("saved"),
                       QSize(610, 173), [](QWidget *host) {
                           SaveChannelListView *box = PlaceSaveBox(host);
                           // The confirmation page is selected directly, without a save behind it.
                           box->SetPage(SaveChannelListView::kShowPage);
                           box->SaveSucceedNameLabel->SetText(QStringLiteral("Wohnzimmer"));
                       }});
}
