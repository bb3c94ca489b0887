// The menus opened on their real buttons (the pointer resting on the
// channels button of the left zone; clicks on the main-menu button, the
// main menu's settings entry and the settings menu's OSD language entry),
// the display language switched by a click on "Deutsch", and a restart in
// the same account that comes up German. On a 1280x720 screen the same
// panels stay inside the window.
//
// The account is a new user's: the stick is plugged, which takes the
// no-stick page away, and the start screen is left as a new user leaves it
// (channel search, the list saved, "Get started").
#include "player_harness.h"

#include "channels_bt.h"
#include "overlays/ci_ca/mail_message_view.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"
#include "overlays/player/no_signal_layer.h"
#include "settings/common_setting_view.h"
#include "settings/setting_view.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include "runtime/event.h"

#include <QAbstractButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using tavello::test::PlayerHarness;

namespace {

const QString kGermanOsdEntry = QStringLiteral("Menüsprache");

QAbstractButton *Button(QWidget *panel, const char *name) {
    return panel->findChild<QAbstractButton *>(QLatin1String(name));
}

// The window's text and main-menu picture are German, the overlays that are
// not on screen too.
void VerifyGerman() {
    KvPlayer &window = PlayerHarness::Window();
    auto *settings = window.findChild<SettingView *>();
    QCOMPARE(Button(settings, "OSDlanguageBt")->text(), kGermanOsdEntry);
    QCOMPARE(window.findChild<NoSignalLayer *>()->noSignalHead->text(),
             QStringLiteral("Leider ist derzeit kein TV-Signal verfügbar."));
    QCOMPARE(window.findChild<MailMessageView *>()->TitleLabel->text(),
             QStringLiteral("Nachricht"));
    QVERIFY(window.findChild<MainMenu *>()->styleSheet().contains(
        QStringLiteral("MainMenu/MAIN-MENU-de.png")));
}

// The saved list playing, no status page and no start screen over the
// picture.
void ClearThePicture() {
    KvPlayer &window = PlayerHarness::Window();
    QVERIFY(PlayerHarness::LoadSavedListAndPlay());
    for (Layer *layer : window.findChildren<Layer *>()) {
        QTRY_VERIFY(!layer->isVisible());
    }
    QVERIFY(!window.findChild<InitialView *>()->isVisible());
}

} // namespace

class MenusAndLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(QTest::qWaitForWindowExposed(&PlayerHarness::Window()));
        ClearThePicture();
    }

    void opensTheMenusByClicks() {
        KvPlayer &window = PlayerHarness::Window();
        // The pointer at the left edge brings the channels button, which
        // brings the main-menu button.
        QTest::mouseMove(&window, QPoint(4, window.height() / 2));
        auto *channels = window.findChild<ChannelsBt *>();
        QTRY_VERIFY(channels->isVisible());
        // Resting on it opens the play list and the main-menu button.
        QTest::mouseMove(Button(channels, "pushButton"));
        auto *column = window.findChild<MainMenuButton *>();
        QTRY_VERIFY(column->isVisible());
        QTest::mouseClick(column->MainBt, Qt::LeftButton);
        auto *mainMenu = window.findChild<MainMenu *>();
        QTRY_VERIFY(mainMenu->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(mainMenu));

        QTest::mouseClick(Button(mainMenu, "SettigBt"), Qt::LeftButton);
        auto *settings = window.findChild<SettingView *>();
        QTRY_VERIFY(settings->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(settings));

        QTest::mouseClick(Button(settings, "OSDlanguageBt"), Qt::LeftButton);
        auto *page = window.findChild<CommonSettingView *>();
        QTRY_VERIFY(page->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QVERIFY(Button(page, "OSDDeutschBt")->isVisible());

        // Every panel inside the window, whatever the screen.
        const QRect inside = window.geometry();
        for (QWidget *panel : {static_cast<QWidget *>(mainMenu), static_cast<QWidget *>(settings),
                               static_cast<QWidget *>(page)}) {
            QVERIFY2(inside.contains(panel->geometry()), panel->metaObject()->className());
        }
    }

    void switchesToGerman() {
        auto *page = PlayerHarness::Window().findChild<CommonSettingView *>();
        QTest::mouseClick(Button(page, "OSDDeutschBt"), Qt::LeftButton);
        VerifyGerman();
        const bool small = QGuiApplication::primaryScreen()->size().width() < 1920;
        PlayerHarness::Screenshot(small ? QStringLiteral("menus-1280.png")
                                        : QStringLiteral("menus-de.png"));
    }
};

// The next start in the same account.
class RestartTest : public QObject {
    Q_OBJECT

private slots:
    void comesUpGerman() {
        QVERIFY(QTest::qWaitForWindowExposed(&PlayerHarness::Window()));
        VerifyGerman();
    }
};

int main(int argc, char **argv) {
    MenusAndLanguageTest tests;
    RestartTest restart;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests, &restart});
}

#include "menus_and_language_test.moc"
