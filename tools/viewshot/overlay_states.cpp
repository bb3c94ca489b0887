// Fixture states of the player's overlays and menus.
#include "view_states.h"

#include "overlays/player/kv_signale_info.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"
#include "overlays/player/play_list.h"
#include "overlays/player/play_list_noitem_view.h"
#include "overlays/player/progress_view.h"
#include "overlays/player/uimessage_box.h"
#include "overlays/player/video_render_view.h"
#include "overlays/player/vioce_contral_bt.h"

#include "kv_player_manager.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "skin_path.h"

#include <QDir>
#include <QObject>
#include <QScrollBar>
#include <QWidget>

#include <cstring>
#include <vector>

namespace {

// One entry's data as plain display text. The times are never parsed and progress is not derived
// from them, so a changed time needs its percentage adjusted by hand: 20:00 to 21:00 with 25
// stands for 20:15.
struct Programme {
    // Also the key for the logo lookup in Make, so its spelling decides whether a logo or the name
    // is shown.
    const char *channel;
    const char *event;
    const char *start;
    const char *end;
    int progress;
};

// Names of the logo table (their generated tiles show) and of the demo
// band (no logo of their own: the name shows).
const Programme kDemoBand[] = {
    {"Das Erste HD", "Tagesschau", "20:00", "20:15", 60},
    {"ZDF HD", "heute journal", "21:45", "22:15", 10},
    {"3Sat HD", "Kulturzeit extra: Die lange Nacht der Museen in Berlin", "19:20", "20:00", 85},
    {"Tavello Eins HD", "Testbild am Abend", "20:00", "21:00", 25},
    {"Tavello Zwei HD", "Nachrichten", "20:00", "20:30", 50},
    {"Tavello Drei HD", "Musik zur Nacht", "19:00", "23:00", 30},
};

// Entries of a state, released with the host; those put into the current
// play list leave it first.
class EntryKeeper : public QObject {
public:
    // The host becomes the QObject parent and deletes the keeper, so the functions that create one
    // with new never delete it.
    explicit EntryKeeper(QWidget *host) : QObject(host) {}
    // The list is emptied before the entries are freed, under one lock, so no reader holding the
    // lock can meet a node whose entry is gone. ClearNode empties the whole current list, not just
    // what this keeper added, and entries that were never added are freed here as well.
    ~EntryKeeper() override {
        PlayListLock lock;
        GetCurrentPlayListDataBase()->ClearNode();
        for (PlaylistItemInfo *entry : entries_) {
            FreePlaylistItem(entry);
        }
    }

    // Builds an entry from the table's texts and records it for release. The returned pointer
    // stays the keeper's: callers may hand it to a view or to the play list but must not free it.
    PlaylistItemInfo *Make(const Programme &programme) {
        PlaylistItemInfo *entry = NewPlaylistItem();
        ChannelsItem *record = entry->pChannelsItem;
        const QString logo = KvPlayerManager::GetInstance()->GetChannelLogoName(programme.channel);
        ReplaceText(record->logPicData, CopyText(logo.toUtf8()));
        ReplaceText(record->channelsName, CopyText(programme.channel));
        ReplaceText(record->eventName, CopyText(programme.event));
        ReplaceText(record->startTimeChr, CopyText(programme.start));
        ReplaceText(record->endTimeChr, CopyText(programme.end));
        record->progress = programme.progress;
        entries_.push_back(entry);
        return entry;
    }

    // Entries in the current play list.
    void FillCurrentList(int count) {
        // Held over the whole loop, so other holders of the lock see either none or all of the new
        // entries. It is released on return, before ShowPlayList takes the lock itself.
        PlayListLock lock;
        const int programmes = static_cast<int>(std::size(kDemoBand));
        for (int i = 0; i < count; ++i) {
            // The table repeats when count exceeds its six rows: entry 25 uses row 25 % 6 = 1, ZDF
            // HD. Each pass makes a new entry, so repeated channels never share a record.
            GetCurrentPlayListDataBase()->AddNode(Make(kDemoBand[i % programmes]));
        }
    }

private:
    std::vector<PlaylistItemInfo *> entries_;
};

// A top-level view placed inside the host as the main window places it
// over the video; its sheet's background is painted as on a window of its
// own.
template <typename View> View *Place(QWidget *host, View *view, int x, int y) {
    // Passing Qt::Widget clears the window flags, which makes the view a child drawn inside the
    // host instead of a window of its own. Changing the parent also resets the position, so the
    // move has to come after it.
    view->setParent(host, Qt::Widget);
    view->setAttribute(Qt::WA_StyledBackground);
    view->move(x, y);
    return view;
}

// The list is filled before Reload, because the panel takes its rows from the current play list.
// The panel keeps a fixed width of 460 and fills the host's height.
PlayList *ShowPlayList(QWidget *host, int entries) {
    auto *keeper = new EntryKeeper(host);
    keeper->FillCurrentList(entries);
    auto *panel = Place(host, new PlayList(host), 0, 0);
    panel->resize(460, host->height());
    PlayListLock lock;
    panel->Reload();
    return panel;
}

void ShowProgressView(QWidget *host, const Programme &programme) {
    auto *keeper = new EntryKeeper(host);
    auto *strip = Place(host, new ProgressView(host), 0, 0);
    // Centred horizontally with a 20 pixel gap below. In a host 220 high, a strip of height h
    // starts at 200 - h.
    strip->move((host->width() - strip->width()) / 2, host->height() - strip->height() - 20);
    PlayListLock lock;
    // This entry goes straight to the strip and never enters the play list; the keeper still frees
    // it with the host.
    strip->SetChannelInfo(keeper->Make(programme));
}

void ShowSignalInfo(QWidget *host, const Programme &programme, int strength, int quality) {
    auto *keeper = new EntryKeeper(host);
    auto *dialog = Place(host, new KvSignaleInfo(host), 20, 20);
    {
        // The lock covers only the making and handing over of the entry; the two level setters
        // below run without it.
        PlayListLock lock;
        dialog->SetChannelLogo(keeper->Make(programme));
    }
    dialog->SetStrengthValue(strength);
    dialog->SetQualityValue(quality);
}

// The caption picture the main window gives the menu and its button.
QString CaptionSheet(const char *position) {
    // The language is read at each call, so a state that wants the German picture must set it
    // before the sheet is built.
    const bool german =
        KvPlayerManager::GetInstance()->GetOsdLanguage() == KvPlayerManager::kGerman;
    // A style sheet treats a backslash as an escape character, so a Windows path needs forward
    // slashes inside url().
    const QString picture = QDir::fromNativeSeparators(
        SkinFile(german ? QStringLiteral("image/MainMenu/MAIN-MENU-de.png")
                        : QStringLiteral("image/MainMenu/MAIN-MENU.png")));
    // Both arguments go into one arg call, so a path that happens to contain %2 is not substituted
    // a second time.
    return QStringLiteral("QPushButton{image: url(%1);image-position: %2;}")
        .arg(picture, QLatin1String(position));
}

MainMenu *ShowMainMenu(QWidget *host) {
    auto *menu = Place(host, new MainMenu(host), 0, 0);
    menu->resize(menu->width(), host->height());
    menu->MainMuneLogo->setStyleSheet(CaptionSheet("top right"));
    return menu;
}

VioceContralBt *ShowVolume(QWidget *host) {
    auto *volume = Place(host, new VioceContralBt(host), 20, 20);
    volume->SetVolume(50);
    return volume;
}

// Title and text are set for every page, including page 0. The states below use 0 for blank, 1 for
// ok and 2 for yes-no.
void ShowMessageBox(QWidget *host, int page) {
    auto *box = Place(host, new UIMessageBox(host), 50, 40);
    box->SetTitle(QStringLiteral("Warning"));
    box->SetContent(QStringLiteral("The receiver stick was removed.\nPlease plug it in again."));
    box->SetPage(page);
}

} // namespace

// Each registration gives a view name, a state name, the picture size and a function that builds
// the view in the host it receives. Widgets are created only when that function runs, and the
// functions capture nothing, so no state relies on locals of this one.
void RegisterOverlayStates() {
    RegisterViewState({QStringLiteral("VideoRenderView"), QStringLiteral("black"), QSize(640, 360),
                       [](QWidget *host) {
                           // Parented directly instead of through Place. The geometry leaves 40
                           // pixels at the left and right and 20 above and below (640 - 560 - 40 =
                           // 40), so the edges of the black area stay visible.
                           auto *view = new VideoRenderView(host);
                           view->setStyleSheet(QStringLiteral("background-color:#000000;"));
                           view->setGeometry(40, 20, 560, 320);
                       }});
    RegisterViewState({QStringLiteral("PlayList"), QStringLiteral("demo-band"), QSize(640, 600),
                       [](QWidget *host) { ShowPlayList(host, 6); }});
    RegisterViewState({QStringLiteral("PlayList"), QStringLiteral("long-list"), QSize(640, 600),
                       [](QWidget *host) {
                           // Forty entries so that index 25 exists; selecting it and scrolling to
                           // it are separate steps. A smaller count must stay above 25.
                           PlayList *panel = ShowPlayList(host, 40);
                           panel->SetCurrentIndex(25);
                           panel->listWidget->scrollToItem(panel->listWidget->item(25));
                       }});
    RegisterViewState({QStringLiteral("PlayListNoitemView"), QStringLiteral("default"),
                       QSize(320, 600), [](QWidget *host) {
                           auto *page = Place(host, new PlayListNoitemView(host), 0, 0);
                           page->resize(page->width(), host->height());
                       }});
    // The states pick rows of kDemoBand by index: 0 is a channel of the logo table, 3 one without
    // a logo. Reordering the table changes what these pictures show.
    RegisterViewState({QStringLiteral("ProgressView"), QStringLiteral("present-event"),
                       QSize(960, 220),
                       [](QWidget *host) { ShowProgressView(host, kDemoBand[0]); }});
    RegisterViewState({QStringLiteral("ProgressView"), QStringLiteral("name-no-logo"),
                       QSize(960, 220),
                       [](QWidget *host) { ShowProgressView(host, kDemoBand[3]); }});
    RegisterViewState({QStringLiteral("MainMenu"), QStringLiteral("search-checked-signal-3"),
                       QSize(400, 600), [](QWidget *host) {
                           MainMenu *menu = ShowMainMenu(host);
                           // click() also emits clicked, so handlers connected to that signal run,
                           // unlike with setChecked.
                           menu->SearchBt->click();
                           menu->SetSignalIcon(80);
                       }});
    RegisterViewState({QStringLiteral("MainMenu"), QStringLiteral("update-badge"), QSize(400, 600),
                       [](QWidget *host) {
                           MainMenu *menu = ShowMainMenu(host);
                           menu->SetSignalIcon(50);
                           // Versions and date are fixed texts, so the picture does not depend on
                           // the running build.
                           menu->HavePlayerUpdate(QStringLiteral("1.0.0"), QStringLiteral("1.1.0"),
                                                  QStringLiteral("2026-12-01"), true);
                       }});
    // The longest entry, checked, beside the badge.
    RegisterViewState({QStringLiteral("MainMenu"), QStringLiteral("german-settings-checked"),
                       QSize(400, 600), [](QWidget *host) {
                           // Must come before ShowMainMenu, which picks the caption picture by the
                           // current language.
                           KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
                           MainMenu *menu = ShowMainMenu(host);
                           menu->SettigBt->click();
                           menu->SetSignalIcon(80);
                           menu->HavePlayerUpdate(QStringLiteral("1.0.0"), QStringLiteral("1.1.0"),
                                                  QStringLiteral("2026-12-01"), true);
                       }});
    RegisterViewState({QStringLiteral("MainMenuButton"), QStringLiteral("german"), QSize(200, 500),
                       [](QWidget *host) {
                           // Set before the button is constructed and before CaptionSheet reads
                           // the language for the caption picture.
                           KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
                           auto *button = Place(host, new MainMenuButton(host), 0, 0);
                           button->resize(button->width(), host->height());
                           button->MainBt->setStyleSheet(CaptionSheet("top center"));
                       }});
    RegisterViewState({QStringLiteral("VioceContralBt"), QStringLiteral("volume-50"),
                       QSize(160, 340), [](QWidget *host) { ShowVolume(host); }});
    // Volume is set to 50 first and the button checked afterwards, so this differs from the state
    // above only in the checked button.
    RegisterViewState({QStringLiteral("VioceContralBt"), QStringLiteral("muted"), QSize(160, 340),
                       [](QWidget *host) { ShowVolume(host)->volumeup->setChecked(true); }});
    RegisterViewState({QStringLiteral("KvSignaleInfo"), QStringLiteral("logo-80-70"),
                       QSize(860, 560),
                       [](QWidget *host) { ShowSignalInfo(host, kDemoBand[0], 80, 70); }});
    // Same levels as the state above, so only the entry, one without a logo, makes the difference.
    RegisterViewState({QStringLiteral("KvSignaleInfo"), QStringLiteral("name-only"),
                       QSize(860, 560),
                       [](QWidget *host) { ShowSignalInfo(host, kDemoBand[3], 80, 70); }});
    RegisterViewState({QStringLiteral("UIMessageBox"), QStringLiteral("blank"), QSize(760, 480),
                       [](QWidget *host) { ShowMessageBox(host, 0); }});
    RegisterViewState({QStringLiteral("UIMessageBox"), QStringLiteral("ok"), QSize(760, 480),
                       [](QWidget *host) { ShowMessageBox(host, 1); }});
    RegisterViewState({QStringLiteral("UIMessageBox"), QStringLiteral("yes-no"), QSize(760, 480),
                       [](QWidget *host) { ShowMessageBox(host, 2); }});
}
