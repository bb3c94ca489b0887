// Fixture states of the status layer, its saved-list chooser, the
// found-channel row and the no-signal overlay.
#include "view_states.h"

#include "full_window_screens.h"

#include "channel_list_index.h"
#include "kv_player_manager.h"
#include "overlays/player/no_signal_layer.h"
#include "start/layer.h"
#include "start/load_channel_list_view.h"
#include "start/search_list_item.h"

#include <QDir>
#include <QListWidget>

namespace {

const QSize kFullHd(1920, 1080);

// The layer over the whole picture, as the main window places it, in the
// given mode; the picture's size gives the scale.
Layer *PlaceLayer(QWidget *host, int mode) {
    // The host owns the layer. Its geometry and scale both come from the host's size, so the same
    // state can be drawn at another --size without change.
    auto *layer = new Layer(host);
    layer->setParent(host, Qt::Widget);
    layer->setGeometry(host->rect());
    layer->SetScaleFactor(ScaleOfPicture(host->size()));
    layer->SetMode(mode);
    host->show();
    // The states go on to click buttons or set texts on the page, so its switch has to be finished
    // before the layer is returned.
    WaitForPageSwitches();
    return layer;
}

void OpenChooser(QWidget *host, const QStringList &names) {
    // The index of lists is global to the process. Emptying it first keeps names of an earlier
    // state out of this chooser.
    FreeChnanelListDataBase();
    for (const QString &name : names) {
        // The path is made up from the name, for example /lists/Garten, and no such file is
        // created here.
        GetChnanelListDataBase()->Insert(name, QStringLiteral("/lists/") + name);
    }
    // The index is filled before the click that opens the chooser and emptied right after it. The
    // chooser must therefore have taken its names by the time click() returns; reading them later
    // would find none.
    Layer *layer = PlaceLayer(host, Layer::kNoSignal);
    layer->ChangelistButton->click();
    FreeChnanelListDataBase();
}

NoSignalLayer *PlaceNoSignalLayer(QWidget *host) {
    // The host isn't shown here, yet the help state can click at once: a Qt button's click() works
    // on a hidden widget as long as the button is enabled.
    auto *overlay = new NoSignalLayer(host);
    overlay->setParent(host, Qt::Widget);
    overlay->setGeometry(host->rect());
    overlay->SetScaleFactor(ScaleOfPicture(host->size()));
    return overlay;
}

// A found-channel row as the start screen fills it, on the start screen's
// light list background.
SearchListItem *PlaceSearchListItem(QWidget *host) {
    // Covers the host's dark gradient. A style sheet without a selector also reaches child
    // widgets, so the row gets the same background, and its own sheet only has to set the text
    // colour.
    auto *background = new QWidget(host);
    background->setStyleSheet(QStringLiteral("background-color: #eef1f5;"));
    background->setGeometry(host->rect());
    auto *row = new SearchListItem(background);
    row->setStyleSheet(QStringLiteral("color: rgb(0, 0, 0);"));
    row->logoLabel->setMinimumHeight(40);
    row->setGeometry(0, 0, host->width(), host->height());
    return row;
}

void RegisterLayerStates() {
    const struct {
        const char *name;
        int mode;
    } pages[] = {{"no-stick", Layer::kNoStick},
                 {"no-signal", Layer::kNoSignal},
                 {"loaded", Layer::kListLoaded},
                 {"update-ok", Layer::kUpdateOk},
                 {"update-fail", Layer::kUpdateFail}};
    for (const auto &page : pages) {
        // The lambda keeps a copy of the number, because it runs when the table and the loop
        // variable no longer exist.
        const int mode = page.mode;
        RegisterViewState({QStringLiteral("Layer"), QString::fromLatin1(page.name), kFullHd,
                           [mode](QWidget *host) { PlaceLayer(host, mode); }});
    }
    RegisterViewState({QStringLiteral("Layer"), QStringLiteral("no-signal-1366x768"),
                       QSize(1366, 768),
                       [](QWidget *host) { PlaceLayer(host, Layer::kNoSignal); }});
    RegisterViewState(
        {QStringLiteral("Layer"), QStringLiteral("no-signal-help"), kFullHd,
         [](QWidget *host) { PlaceLayer(host, Layer::kNoSignal)->helpTextButton_6->click(); }});
    RegisterViewState(
        {QStringLiteral("Layer"), QStringLiteral("chooser-3"), kFullHd, [](QWidget *host) {
             // Four names go into the index although the state is called chooser-3; the fourth is
             // the layer's own kFirstScanListName.
             OpenChooser(host, {QStringLiteral("Wohnzimmer"), QStringLiteral("Küche"),
                                QStringLiteral("Ferienwohnung"), Layer::kFirstScanListName});
         }});
    RegisterViewState(
        {QStringLiteral("Layer"), QStringLiteral("chooser-8"), kFullHd, [](QWidget *host) {
             OpenChooser(host, {QStringLiteral("Arbeitszimmer"), QStringLiteral("Büro"),
                                QStringLiteral("Ferienwohnung"), QStringLiteral("Garten"),
                                QStringLiteral("Kinderzimmer"), QStringLiteral("Küche"),
                                QStringLiteral("Schlafzimmer"), QStringLiteral("Wohnzimmer")});
         }});
    RegisterViewState(
        {QStringLiteral("Layer"), QStringLiteral("loading"), kFullHd, [](QWidget *host) {
             Layer *layer = PlaceLayer(host, Layer::kLoadingList);
             // A name too long for the label, so that the picture shows the elided form.
             layer->listName->SetText(
                 QStringLiteral("Wohnzimmer im Erdgeschoss mit der Dachantenne "
                                "und dem Verst\u00e4rker hinter dem Fernseher"));
             // The label takes the elided text when it paints.
             layer->listName->grab();
         }});
    RegisterViewState(
        {QStringLiteral("Layer"), QStringLiteral("updating"), kFullHd, [](QWidget *host) {
             // The update page is drawn at a fixed progress: the display is reset, then set to 100
             // once.
             Layer *layer = PlaceLayer(host, Layer::kUpdating);
             layer->ResetUpdateProgress();
             layer->SetUpdateProgress(100);
         }});
}

} // namespace

void RegisterStatusStates() {
    RegisterLayerStates();
    RegisterViewState({QStringLiteral("LoadChannelListView"), QStringLiteral("three-lists"),
                       QSize(460, 220), [](QWidget *host) {
                           auto *chooser = new LoadChannelListView(host);
                           for (const char *name : {"Ferienwohnung", "Küche", "Wohnzimmer"}) {
                               chooser->AddChannelList(QString::fromUtf8(name));
                           }
                           // Three rows of 57 make the chooser 171 high. With the offset of 20 it
                           // is 460 wide including both margins, and it ends at 191 of the
                           // picture's 220 pixels. Another number of names needs a new factor here
                           // and a new picture size.
                           const int height = 57;
                           chooser->SetScaleFactor(1.0);
                           chooser->setFixedSize(420, 3 * height);
                           chooser->ChannelListButton->setFixedHeight(height);
                           chooser->SetItemHeight(height);
                           chooser->move(20, 20);
                       }});
    RegisterViewState({QStringLiteral("SearchListItem"), QStringLiteral("logo"), QSize(276, 69),
                       [](QWidget *host) {
                           // The skin path is joined without a separator, so it has to end with
                           // one. Backslashes are turned into slashes because a style sheet reads
                           // a backslash as an escape. The path is asked for when the state is
                           // built, after main has initialised the manager.
                           const QString logo = QDir::fromNativeSeparators(
                               KvPlayerManager::GetInstance()->GetSkinPath() +
                               QStringLiteral("ChannelLogo/3Sat_HD.png"));
                           PlaceSearchListItem(host)->logoLabel->setStyleSheet(
                               QStringLiteral("image: url(%1);").arg(logo));
                       }});
    RegisterViewState({QStringLiteral("SearchListItem"), QStringLiteral("name"), QSize(276, 69),
                       [](QWidget *host) {
                           // The same label carries text here, in place of the logo picture of the
                           // state above.
                           PlaceSearchListItem(host)->logoLabel->setText(
                               QStringLiteral("Tavello Eins HD"));
                       }});
    RegisterViewState({QStringLiteral("NoSignalLayer"), QStringLiteral("default"), kFullHd,
                       [](QWidget *host) { PlaceNoSignalLayer(host); }});
    RegisterViewState({QStringLiteral("NoSignalLayer"), QStringLiteral("help-shown"), kFullHd,
                       [](QWidget *host) { PlaceNoSignalLayer(host)->helpTextButton->click(); }});
    // A 4:3 picture, to show the overlay in a shape other than the 16:9 of kFullHd.
    RegisterViewState({QStringLiteral("NoSignalLayer"), QStringLiteral("1024x768"),
                       QSize(1024, 768), [](QWidget *host) { PlaceNoSignalLayer(host); }});
}
