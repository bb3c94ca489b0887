// Every overlay the main window creates, shown once through the window's
// own show operation on a 1920x1080 screen: one screenshot of the X screen
// each in <build>/test-artifacts/mainwindow/overlays/, the overlay's place
// drawn with more than one colour, and its geometry by the placement rule
// of overlay_geometry.h. A new overlay is one row of OverlayCases().
#include "overlay_geometry.h"
#include "picture_marks.h"
#include "player_harness.h"

#include "overlays/main_menu.h"
#include "overlays/main_menu_button.h"

#include <QApplication>
#include <QSet>
#include <QTest>

#include <vector>

using tavello::test::PlayerHarness;
using namespace overlay_geometry;

namespace {

// What the placement rules read: the window W, the title bar's height T,
// the overlay's own size, the main menu M, the main-menu button's column
// and its button.
struct Placement {
    QRect W;
    int T;
    QSize own;
    QRect M;
    QRect mainColumn;
    QSize mainButton;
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
            earlier = ShownWindows();
            QVERIFY2(Invoke(operation), operation);
        }
        const QList<QWidget *> shown = (ShownWindows() - earlier).values();
        QCOMPARE(shown.size(), 1);
        QWidget *view = shown.first();
        QVERIFY(QTest::qWaitForWindowExposed(view));

        const QImage shot = PlayerHarness::Screenshot(
            QStringLiteral("overlays/%1.png").arg(QLatin1String(overlay.shot)));
        QVERIFY(!tavello::test::IsOneColour(shot, view->geometry()));
        auto *mainColumn = window.findChild<MainMenuButton *>();
        const Placement placement{
            window.geometry(),      window.TitleWidget->height(),
            view->size(),           window.findChild<MainMenu *>()->geometry(),
            mainColumn->geometry(), mainColumn->MainBt->size()};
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
