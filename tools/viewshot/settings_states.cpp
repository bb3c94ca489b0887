// Fixture states of the settings menu, the audio-and-video sub-menu, the
// common settings pages, the software-update page and the help pages, each
// page beside the menu that opens it, as the main window places them.
#include "view_states.h"

#include "settings/audio_and_video_setting_view.h"
#include "settings/common_setting_view.h"
#include "settings/kv_faq_and_support_view.h"
#include "settings/kv_manual_view.h"
#include "settings/setting_panel_paint.h"
#include "settings/setting_view.h"
#include "settings/sw_updates_view.h"

#include "kv_player_manager.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebView>
#include <QWidget>

#include <type_traits>
#include <utility>

namespace {

// The narrow size is for states with one menu alone; the wide one takes a page together with one
// or two menus to its left.
const QSize kMenuSize(340, 653);
const QSize kPageSize(1000, 653);

// A frameless window of the main window's as a child of the host, at x,
// as high as the host.
template <typename View> View *Dock(QWidget *host, View *view, int x) {
    // Qt::Widget drops the window flags from the view's constructor. Changing the parent also
    // hides a widget, which is why show is called at the end.
    view->setParent(host, Qt::Widget);
    view->setAttribute(Qt::WA_StyledBackground);
    // On a translucent window of its own the fill is transparent; inside
    // the host it would wipe out what lies beneath the shadow strip.
    view->setAutoFillBackground(false);
    // Only the height is adapted to the host; the width is the one the view already has, and
    // callers use it to place the next panel.
    view->setGeometry(x, 0, view->width(), host->height());
    view->show();
    return view;
}

// The menu stands at the left edge and belongs to host. The pointer is returned so that callers
// can mark an entry or dock something beside it.
SettingView *ShowSettingMenu(QWidget *host) {
    return Dock(host, new SettingView(host), 0);
}

// A page beside panel: from under its shadow strip to the host's right
// edge; the panel stays above it.
void DockPage(QWidget *host, QWidget *panel, QWidget *page) {
    page->setParent(host, Qt::Widget);
    page->setAttribute(Qt::WA_StyledBackground);
    // QRect::right() is the left edge plus the width minus one, hence the + 1. With a panel at 0
    // that is 340 wide and a shadow of, say, 20, left is 339 + 1 - 20 = 320, and in a host 1000
    // wide the page gets the remaining 680. The panel must have its final geometry before this
    // call.
    const int left = panel->geometry().right() + 1 - kSettingPanelShadowWidth;
    page->setGeometry(left, 0, host->width() - left, host->height());
    page->show();
    // The page was added to the host later and would otherwise lie on top of the panel, covering
    // the shadow strip where the two overlap.
    panel->raise();
}

// The common settings view on page (a widget of its stack) with button
// checked, beside the menu that opens that page with its entry marked.
void ShowCommonPage(QWidget *host, QWidget *(*pageOf)(CommonSettingView &),
                    QRadioButton *(*buttonOf)(CommonSettingView &), const char *entry,
                    bool besideSettingMenu) {
    // The page and its button are passed as functions, not pointers, because the widgets exist
    // only once the CommonSettingView has been built further down.
    QWidget *panel = ShowSettingMenu(host);
    // Pages of the audio-and-video menu need both menus: the settings menu with its AudioVideoBt
    // entry marked, and the sub-menu docked over its shadow strip. From here on panel is the
    // sub-menu, so entry is looked up there and the page is placed beside it.
    if (!besideSettingMenu) {
        panel->findChild<QPushButton *>(QStringLiteral("AudioVideoBt"))->setChecked(true);
        panel = Dock(host, new AudioAndVideoSettingView(host),
                     panel->width() - kSettingPanelShadowWidth);
    }
    // The entry has to be the object name of a QPushButton inside panel, since findChild returns
    // null when nothing matches and the result is used at once. setChecked emits toggled but not
    // clicked, so handlers tied to clicked don't run, unlike in the states that call click().
    panel->findChild<QPushButton *>(QLatin1String(entry))->setChecked(true);
    auto *view = new CommonSettingView(host);
    view->ui.SettingStacked->setCurrentWidget(pageOf(*view));
    buttonOf(*view)->setChecked(true);
    DockPage(host, panel, view);
}

// Common base of the SWUpdatesView states: called alone it gives the page without any update, and
// the other states add versions and updates through the returned pointer. The sync date is a fixed
// text, so it doesn't change with the day of the run.
SWUpdatesView *ShowUpdatePage(QWidget *host) {
    SettingView *menu = ShowSettingMenu(host);
    menu->SWupdateBt->setChecked(true);
    auto *page = new SWUpdatesView(host);
    page->SetLastOnlineSyncDate(QStringLiteral("13.12.26 09:30"));
    DockPage(host, menu, page);
    return page;
}

// A help page beside the menu, once its document has loaded.
template <typename Page> void ShowHelpPage(QWidget *host, int language) {
    // Set before the menu and the page are built, so that their constructors already find the
    // chosen language. The player manager is a shared instance, and the language stays set after
    // this function.
    KvPlayerManager::GetInstance()->SetOsdLanguage(language);
    SettingView *menu = ShowSettingMenu(host);
    auto *page = new Page(host);
    (std::is_same_v<Page, KvManualView> ? menu->ManualBt : menu->FAQSupportBt)->setChecked(true);
    DockPage(host, menu, page);
    // A local event loop lets this function wait while Qt goes on handling the events that the
    // loading needs. Signal and timer are both connected before LoadPage, and whichever arrives
    // first while exec runs ends the wait. The success flag of loadFinished is dropped, so a
    // failed load ends it too.
    QEventLoop loaded;
    QObject::connect(page->webView, &QWebView::loadFinished, &loaded, &QEventLoop::quit);
    // Upper limit of 60 seconds, so that a document which never reports its end can't block the
    // run. If the page loads sooner, the loop is destroyed on return and the timer then has no
    // receiver left to call.
    QTimer::singleShot(60000, &loaded, &QEventLoop::quit);
    page->LoadPage(language);
    loaded.exec();
}

// One row per page of the common settings view, holding what ShowCommonPage needs to build it. The
// members are plain pointers to literals and functions, so a row is cheap to copy and the copy
// stays valid.
struct CommonPageState {
    const char *state;
    QWidget *(*page)(CommonSettingView &);
    QRadioButton *(*button)(CommonSettingView &);
    const char *entry; // the button of the menu that opens the page
    // True if the settings menu itself opens the page; false if the audio-and-video menu does,
    // which is then docked as well. It must fit entry, whose button is searched in that menu only.
    bool besideSettingMenu;
};

// A lambda without captures converts to a function pointer only if the return types match exactly.
// The page lambdas therefore spell out QWidget *, as the deduced type would be that of the member
// itself.
const CommonPageState kCommonPages[] = {
    {"teletext", [](CommonSettingView &v) -> QWidget * { return v.ui.TeleTextSetting; },
     [](CommonSettingView &v) { return v.ui.TransParentBt; }, "TeletTextBt", true},
    {"osd-language", [](CommonSettingView &v) -> QWidget * { return v.ui.OSDLanguageSettingView; },
     [](CommonSettingView &v) { return v.ui.OSDEnglishBt; }, "OSDlanguageBt", true},
    {"audio-language",
     [](CommonSettingView &v) -> QWidget * { return v.ui.AudioStreamSettingView; },
     [](CommonSettingView &v) { return v.ui.AudioEnglishBt; }, "AudioStreamBt", false},
    {"subtitle-language",
     [](CommonSettingView &v) -> QWidget * { return v.ui.SubtitleLanguageSettingView; },
     [](CommonSettingView &v) { return v.ui.SubtitleLanguageDeutschBt; }, "SubtitleLanguageBt",
     false},
    {"zoom", [](CommonSettingView &v) -> QWidget * { return v.ui.ZoomSettingView; },
     [](CommonSettingView &v) { return v.ui.ZoomActiveBt; }, "ZoomBt", false},
    {"aspect-ratio", [](CommonSettingView &v) -> QWidget * { return v.ui.AspectRatioSettingView; },
     [](CommonSettingView &v) { return v.ui.AspectRatio16_9Bt; }, "AspectRatioBt", false},
    {"foreground", [](CommonSettingView &v) -> QWidget * { return v.ui.ForgrounSettingView; },
     [](CommonSettingView &v) { return v.ui.ForgrounOnBt; }, "ForegroundBt", false},
    {"hardware-acceleration",
     [](CommonSettingView &v) -> QWidget * { return v.ui.HardwareAccelerationView; },
     [](CommonSettingView &v) { return v.ui.HardwareAccelerationInactive; },
     "HardwareAccelerationBt", false},
};

} // namespace

void RegisterSettingsStates() {
    const QString menu = QStringLiteral("SettingView");
    RegisterViewState(
        {menu, QStringLiteral("default"), kMenuSize, [](QWidget *host) { ShowSettingMenu(host); }});
    RegisterViewState({menu, QStringLiteral("update-badge"), kMenuSize, [](QWidget *host) {
                           ShowSettingMenu(host)->HavePlayerUpdate(
                               QStringLiteral("1.0.0.0"), QStringLiteral("1.1.0.0"),
                               QStringLiteral("1.12.2026"), true);
                       }});
    RegisterViewState({menu, QStringLiteral("service-enabled"), kMenuSize, [](QWidget *host) {
                           SettingView *view = ShowSettingMenu(host);
                           view->SetCiMenuEnabled(true);
                           view->SetTavelloTVServiceEnabled(true);
                       }});
    RegisterViewState({menu, QStringLiteral("manual-marked"), kMenuSize, [](QWidget *host) {
                           SettingView *view = ShowSettingMenu(host);
                           view->SetTavelloTVServiceEnabled(false);
                           // click() acts like a press by the user and emits clicked, so the
                           // menu's own handlers run, which setChecked wouldn't bring about for
                           // handlers tied to that signal.
                           view->ManualBt->click();
                       }});

    const QString panel = QStringLiteral("AudioAndVideoSettingView");
    // Docked at 0 without the settings menu, as this state shows the sub-menu alone.
    RegisterViewState({panel, QStringLiteral("default"), kMenuSize,
                       [](QWidget *host) { Dock(host, new AudioAndVideoSettingView(host), 0); }});
    RegisterViewState(
        {panel, QStringLiteral("aspect-marked"), kMenuSize, [](QWidget *host) {
             Dock(host, new AudioAndVideoSettingView(host), 0)->AspectRatioBt->click();
         }});

    for (const CommonPageState &page : kCommonPages) {
        // Capturing page copies the whole row into the builder, which therefore doesn't refer to
        // the loop variable when it is called later.
        RegisterViewState({QStringLiteral("CommonSettingView"), QLatin1String(page.state),
                           kPageSize, [page](QWidget *host) {
                               ShowCommonPage(host, page.page, page.button, page.entry,
                                              page.besideSettingMenu);
                           }});
    }

    const QString updates = QStringLiteral("SWUpdatesView");
    RegisterViewState({updates, QStringLiteral("no-new-version"), kPageSize,
                       [](QWidget *host) { ShowUpdatePage(host); }});
    RegisterViewState(
        {updates, QStringLiteral("no-new-version-stick"), kPageSize, [](QWidget *host) {
             ShowUpdatePage(host)->SetStickCurrentVersion(QStringLiteral("1.2-105"));
         }});
    RegisterViewState({updates, QStringLiteral("player-new"), kPageSize, [](QWidget *host) {
                           ShowUpdatePage(host)->PlayerHaveUpdate(
                               QStringLiteral("1.0.0.0"), QStringLiteral("1.1.0.0"),
                               QStringLiteral("1.12.2026"), true);
                       }});
    RegisterViewState({updates, QStringLiteral("stick-new"), kPageSize, [](QWidget *host) {
                           SWUpdatesView *page = ShowUpdatePage(host);
                           // The installed version is given twice, here and as the first argument
                           // of StickHaveUpdate; keep both the same when changing the fixture.
                           page->SetStickCurrentVersion(QStringLiteral("1.2-105"));
                           page->StickHaveUpdate(QStringLiteral("1.2-105"),
                                                 QStringLiteral("1.2-107"),
                                                 QStringLiteral("20.11.2026"), true);
                       }});
    RegisterViewState(
        {updates, QStringLiteral("player-and-stick"), kPageSize, [](QWidget *host) {
             // Applies both updates to one page, with the same values as the player-new and
             // stick-new states.
             SWUpdatesView *page = ShowUpdatePage(host);
             page->SetStickCurrentVersion(QStringLiteral("1.2-105"));
             page->PlayerHaveUpdate(QStringLiteral("1.0.0.0"), QStringLiteral("1.1.0.0"),
                                    QStringLiteral("1.12.2026"), true);
             page->StickHaveUpdate(QStringLiteral("1.2-105"), QStringLiteral("1.2-107"),
                                   QStringLiteral("20.11.2026"), true);
         }});

    for (const auto &[name, language] :
         {std::pair{"en", KvPlayerManager::kEnglish}, std::pair{"de", KvPlayerManager::kGerman}}) {
        // A lambda can't capture a structured binding before C++20, so the language is first
        // copied into a plain variable. The loop registers four states: English and German for
        // each of the two help pages.
        const int chosen = language;
        RegisterViewState(
            {QStringLiteral("KvFAQAndSupportView"), QLatin1String(name), kPageSize,
             [chosen](QWidget *host) { ShowHelpPage<KvFAQAndSupportView>(host, chosen); }});
        RegisterViewState({QStringLiteral("KvManualView"), QLatin1String(name), kPageSize,
                           [chosen](QWidget *host) { ShowHelpPage<KvManualView>(host, chosen); }});
    }
}
