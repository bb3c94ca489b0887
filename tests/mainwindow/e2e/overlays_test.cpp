// Every overlay the main window creates, shown once through the window's
// own show operation on a 1920x1080 screen: one screenshot of the X screen
// each in <build>/test-artifacts/mainwindow/overlays/, the overlay's place
// drawn with more than one colour, and its geometry by the placement rule
// of overlay_geometry.h. A new overlay is one row of OverlayCases().
#include "overlay_geometry.h"
#include "picture_marks.h"
#include "player_harness.h"
#include "status_screens_fixture.h"

#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"
#include "settings/audio_and_video_setting_view.h"
#include "settings/setting_view.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <vector>

using tavello::test::PlayerHarness;
using namespace overlay_geometry;

namespace {

// What the placement rules read: the window W, the title bar's height T,
// the overlay's own size, the main menu M, the main-menu button's column
// and its button, the settings menu S and the audio-and-video menu A.
struct Placement {
    QRect W;
    int T;
    QSize own;
    QRect M;
    QRect mainColumn;
    QSize mainButton;
    QRect S;
    QRect A;
};

using Rule = QRect (*)(const Placement &);

struct OverlayCase {
    const char *shot;
    // The window's operations that show the overlay (the last one shows it,
    // those before prepare the state) and those that bring the state back.
    std::vector<const char *> show;
    std::vector<const char *> hide;
    Rule rule;
};

QRect FullAreaRule(const Placement &p) {
    return FullArea(p.W, p.T, false);
}
QRect LeftColumnRule(const Placement &p) {
    return QRect(FullArea(p.W, p.T, false).topLeft(),
                 QSize(p.own.width(), FullArea(p.W, p.T, false).height()));
}
QRect CentredRule(const Placement &p) {
    return QRect(Centred(p.W, p.own), p.own);
}
// A menu right of the main menu, at its height.
QRect BesideMainMenuRule(const Placement &p) {
    return QRect(RightOfMainMenu(p.M), QSize(p.own.width(), p.M.height()));
}
// Panels of the settings menu: at S's height with a width of their own, or
// the whole cascade from S or from A.
QRect BesideSettingMenuRule(const Placement &p) {
    return QRect(Cascade(p.S, kSettingMenuOverlap, p.W).topLeft(),
                 QSize(p.own.width(), p.S.height()));
}
QRect CascadeFromSettingMenuRule(const Placement &p) {
    return Cascade(p.S, kSettingMenuOverlap, p.W);
}
QRect CascadeFromAudioVideoMenuRule(const Placement &p) {
    return Cascade(p.A, kSettingMenuOverlap, p.W);
}

// A panel opened from the settings menu, and a page of the common settings
// view opened from the audio-and-video menu.
OverlayCase SettingPanel(const char *shot, const char *show, const char *hide, Rule rule) {
    return {shot,
            {"ShowMainMenu", "ShowSettingView", show},
            {hide, "HideSettingView", "HideMainMenu"},
            rule};
}
OverlayCase AudioVideoPage(const char *shot, const char *show) {
    return {shot,
            {"ShowMainMenu", "ShowSettingView", "ShowAudioVideoSettingView", show},
            {"HideAudioVideoSettingChildView", "HideAudioVideoSettingView", "HideSettingView",
             "HideMainMenu"},
            CascadeFromAudioVideoMenuRule};
}

std::vector<OverlayCase> OverlayCases() {
    return {
        {"channels-button",
         {"ShowChannelsBt"},
         {"HideChannelsBt"},
         [](const Placement &p) { return QRect(ChannelsButtonPos(p.W, p.T, p.own), p.own); }},
        {"programme-strip",
         {"ShowProgress"},
         {"HideProgress"},
         [](const Placement &p) { return QRect(ProgressStripPos(p.W, p.own), p.own); }},
        {"volume",
         {"Showviocecontral"},
         {"HideViocecontral"},
         [](const Placement &p) { return QRect(VolumeControlPos(p.W, p.T, p.own), p.own); }},
        {"main-menu-button", {"ShowMainMenuBt"}, {"HideMainMenuBt"}, LeftColumnRule},
        {"main-menu", {"ShowMainMenu"}, {"HideMainMenu"}, LeftColumnRule},
        {"play-list-empty",
         {"ShowMainMenuBt", "ShowPlayerListView"},
         {"HidePlayerListView", "HideMainMenuBt"},
         [](const Placement &p) {
             return QRect(p.mainColumn.x() + p.mainButton.width() + 2, p.mainColumn.y(),
                          p.own.width(), p.mainButton.height());
         }},
        {"tv-guide",
         {"ShowMainMenu", "ShowTvGuideView"},
         {"HideTvGuideView", "HideMainMenu"},
         [](const Placement &p) {
             return QRect(RightOfMainMenu(p.M), QSize(TvGuideWidth(p.W, p.M), p.M.height()));
         }},
        {"media-info",
         {"ShowMainMenuBt", "ShowMediaInfoView"},
         {"HideMediaInfoView", "HideMainMenuBt"},
         [](const Placement &p) { return MediaInfoRect(p.W, p.mainButton, p.own.height()); }},
        {"programme-search",
         {"ShowMainMenu", "ShowSearchView"},
         {"HideSearchView", "HideMainMenu"},
         BesideMainMenuRule},
        {"settings-menu",
         {"ShowMainMenu", "ShowSettingView"},
         {"HideSettingView", "HideMainMenu"},
         BesideMainMenuRule},
        SettingPanel("channel-search-menu", "ShowChannelSearchView", "HideChannelSearchView",
                     BesideSettingMenuRule),
        SettingPanel("channel-sorting", "ShowChannelSortingView", "HideChannelSortingView",
                     CascadeFromSettingMenuRule),
        SettingPanel("teletext-setting", "ShowTeleTextSetting", "HideTeleTextSetting",
                     CascadeFromSettingMenuRule),
        SettingPanel("osd-language", "ShowOSDLanguageSettingView", "HideSettingChildView",
                     CascadeFromSettingMenuRule),
        SettingPanel("audio-video-menu", "ShowAudioVideoSettingView", "HideAudioVideoSettingView",
                     BesideSettingMenuRule),
        AudioVideoPage("audio-stream", "ShowAudioStreamSettingView"),
        AudioVideoPage("subtitle-language", "ShowSubtitleLanguageSettingView"),
        AudioVideoPage("zoom", "ShowZoomSettingView"),
        AudioVideoPage("aspect-ratio", "ShowAspectRatioSettingView"),
        AudioVideoPage("hardware-acceleration", "ShowHardwareAccelerationView"),
        AudioVideoPage("foreground", "ShowForgrounSettingView"),
        SettingPanel("software-update", "ShowSWUpdatesView", "HideSWUpdatesView",
                     BesideSettingMenuRule),
        SettingPanel("faq-and-support", "ShowKvFAQAndSupportView", "HideKvFAQAndSupportView",
                     CascadeFromSettingMenuRule),
        SettingPanel("manual", "ShowKvManualView", "HideKvManualView", CascadeFromSettingMenuRule),
        SettingPanel("service", "ShowTavelloTVServiceView", "HideTavelloTVServiceView",
                     CascadeFromSettingMenuRule),
        {"channel-details",
         {"ShowMainMenu", "ShowChannelDetailedInfoView"},
         {"HideChannelDetailedInfoView", "HideMainMenu"},
         [](const Placement &p) {
             return QRect(p.M.topLeft(), QSize(p.W.width() - 4, p.M.height()));
         }},
        {"signal-info",
         {"ShowMainMenu", "ShowKvSignalInfoView"},
         {"HideKvSignalInfoView", "HideMainMenu"},
         [](const Placement &p) { return QRect(SignalInfoPos(p.W, p.M, p.own), p.own); }},
        // The module's dialog waits while the start screen is up.
        {"ci-dialog",
         {"HideInitialView", "ShowCiDialog"},
         {"HideCiDialog", "ShowInitialView"},
         CentredRule},
        {"no-service", {"ShowNoServiceMessageBox"}, {"HideNoServiceMessageBox"}, CentredRule},
        {"stick-not-ready",
         {"ShowStickNotReadyMessageBox"},
         {"HideStickNotReadyMessageBox"},
         CentredRule},
        {"status-layer", {"ShowlayerView"}, {"HidelayerView"}, FullAreaRule},
        // Up from the start while no stick is plugged: shown once more.
        {"no-stick", {"HideNoStickMessage", "ShowNoStickMessage"}, {}, FullAreaRule},
        {"no-signal", {"ShowNoSignalLayer"}, {"HideNoSignalLayer"}, FullAreaRule},
        {"teletext", {"ShowTeletextView"}, {"HideTeletextView"}, FullAreaRule},
        {"manual-search", {"ShowMannualSearchView"}, {"HideMannualSearchView"}, FullAreaRule},
        // Leaving the automatic search opens the play list beside the
        // main-menu button.
        {"auto-search",
         {"ShowAutoSearchView"},
         {"HideAutoSearchView", "HidePlayerListView", "HideMainMenuBt"},
         FullAreaRule},
    };
}

QSet<QWidget *> ShownWindows() {
    QSet<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            shown.insert(widget);
        }
    }
    return shown;
}

bool Invoke(const char *operation) {
    return QMetaObject::invokeMethod(&PlayerHarness::Window(), operation, Qt::DirectConnection);
}

// Upper bound only: the X server's answer and a page switch on a loaded
// machine.
constexpr int kSettleWaitMs = 60000;

// Whether the X server has unmapped every hidden window. A window stays
// exposed until its unmapping comes back from the server: one hidden and
// shown again before that counts as exposed at once, and a screenshot would
// find it not yet painted.
bool HiddenWindowsUnmapped() {
    return QTest::qWaitFor(
        [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (!widget->isVisible() && widget->windowHandle() != nullptr &&
                    widget->windowHandle()->isExposed()) {
                    return false;
                }
            }
            return true;
        },
        kSettleWaitMs);
}

} // namespace

class OverlaysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QTest::qWaitForWindowExposed(&PlayerHarness::Window())); }

    void eachOverlayShownOnce_data() {
        QTest::addColumn<int>("row");
        const std::vector<OverlayCase> cases = OverlayCases();
        for (size_t row = 0; row < cases.size(); ++row) {
            QTest::newRow(cases[row].shot) << static_cast<int>(row);
        }
    }

    void eachOverlayShownOnce() {
        QFETCH(int, row);
        const OverlayCase overlay = OverlayCases().at(static_cast<size_t>(row));
        KvPlayer &window = PlayerHarness::Window();
        const QSet<QWidget *> before = ShownWindows();
        QSet<QWidget *> earlier;
        for (const char *operation : overlay.show) {
            QVERIFY(HiddenWindowsUnmapped());
            earlier = ShownWindows();
            QVERIFY2(Invoke(operation), operation);
        }
        const QList<QWidget *> shown = (ShownWindows() - earlier).values();
        QCOMPARE(shown.size(), 1);
        QWidget *view = shown.first();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        // A status layer or the start screen whose mode changed shows its
        // page once its page-switch thread has answered.
        QVERIFY(tavello::test::WaitForPageSwitches(kSettleWaitMs));

        const QImage shot = PlayerHarness::Screenshot(
            QStringLiteral("overlays/%1.png").arg(QLatin1String(overlay.shot)));
        QVERIFY(!tavello::test::IsOneColour(shot, view->geometry()));
        auto *mainColumn = window.findChild<MainMenuButton *>();
        const Placement placement{window.geometry(),
                                  window.TitleWidget->height(),
                                  view->size(),
                                  window.findChild<MainMenu *>()->geometry(),
                                  mainColumn->geometry(),
                                  mainColumn->MainBt->size(),
                                  window.findChild<SettingView *>()->geometry(),
                                  window.findChild<AudioAndVideoSettingView *>()->geometry()};
        QCOMPARE(view->geometry(), overlay.rule(placement));

        for (const char *operation : overlay.hide) {
            QVERIFY2(Invoke(operation), operation);
        }
        QVERIFY(ShownWindows() == before);
    }
};

int main(int argc, char **argv) {
    OverlaysTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "overlays_test.moc"
