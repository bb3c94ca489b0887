// The CI module's menu through the whole program: settings, service page,
// "CI Menu" shows the virtual module's configured main menu; a row goes back
// to the module as its choice, the module's blind PIN enquiry comes up
// masked and its answer reaches the module; Exit ends the session and the
// module's close hides the page. A menu the module opens by itself while the
// start screen is up stays in the hidden dialog.
#include "menu_page_rows.h"
#include "player_harness.h"
#include "x_screen_windows.h"

#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/enq_input_message_box.h"
#include "overlays/ci_ca/tavello_tv_service_view.h"
#include "settings/setting_view.h"
#include "start/initial_view.h"

#include "module_pdu_coding.h"

#include "runtime/event.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <unistd.h>

using tavello::test::ClickRow;
using tavello::test::MoveServerFocus;
using tavello::test::PlayerHarness;
using tavello::test::Rows;
using tavello::test::ServerFocus;
namespace tag = tavello::vstick::tag;

namespace {

// Upper bound only: the stick's and the module's start under the
// sanitizers on a loaded machine.
constexpr int kModuleWaitMs = 120000;

const QStringList kMainMenuRows = {QStringLiteral("Smartcard"), QStringLiteral("Change PIN"),
                                   QStringLiteral("Info")};

template <typename T> T *View() {
    return PlayerHarness::Window().findChild<T *>();
}

// The menu page, then the dialog (the window makes them in this order).
CiMenu *Page() {
    return PlayerHarness::Window().findChildren<CiMenu *>().at(0);
}
CiMenu *Dialog() {
    return PlayerHarness::Window().findChildren<CiMenu *>().at(1);
}

std::vector<tavello::vstick::ReceivedApdu> ModuleReceived(uint32_t apduTag) {
    return PlayerHarness::ModuleScripts().scripts.mmi->received(apduTag);
}

// Settings, the service page, "CI Menu", as the user clicks them.
void OpenCiMenu() {
    QVERIFY(PlayerHarness::OpenSettingsMenu());
    QVERIFY(PlayerHarness::ClickButton(*View<SettingView>(), "TavelloTVSerBt"));
    auto *service = View<TavelloTVServiceView>();
    QTRY_VERIFY(service->isVisible());
    QVERIFY(PlayerHarness::ClickButton(*service, "CIMenuBt"));
    QTRY_VERIFY(Page()->isVisible());
}

} // namespace

class CiMenuSessionTest : public QObject {
    Q_OBJECT

private slots:
    void moduleReady() {
        KvPlayer &window = PlayerHarness::Window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(PlayerHarness::PlugStickAndWaitReady());
        // The module's MMI resource is offered once its sessions are up.
        QTRY_VERIFY_WITH_TIMEOUT(PlayerHarness::ModuleScripts().scripts.ai->session().has_value(),
                                 kModuleWaitMs);
    }

    // The module opens its menu by itself while the start screen's
    // welcome page is up: the dialog holds it but stays hidden. The start
    // screen is then left as a new user leaves it.
    void moduleMenuOverTheStartScreen() {
        QTRY_VERIFY(PlayerHarness::Window().findChild<InitialView *>()->isVisible());
        PlayerHarness::ModuleScripts().scripts.mmi->startDialogue(
            PlayerHarness::Module().sessions());
        QTRY_COMPARE_WITH_TIMEOUT(Rows(*Dialog()), kMainMenuRows, kModuleWaitMs);
        QVERIFY(!Dialog()->isVisible());
        QVERIFY(PlayerHarness::LoadSavedListAndPlay());
        QVERIFY(!Dialog()->isVisible());
    }

    void menuPageShowsTheModulesMenu() {
        OpenCiMenu();
        CiMenu *page = Page();
        QTRY_COMPARE_WITH_TIMEOUT(Rows(*page), kMainMenuRows, kModuleWaitMs);
        QCOMPARE(page->CiMenuTitle->text(), QStringLiteral("Tavello CAM"));
        QCOMPARE(page->CiMenuSubtitle->text(), QStringLiteral("Main menu"));
        QVERIFY(!Dialog()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(page));
        PlayerHarness::Screenshot(QStringLiteral("ci-menu.png"));
    }

    // "Change PIN" is the module's third choice: its separator has no row.
    void choiceLeadsToTheBlindEnquiry() {
        const size_t choicesBefore = ModuleReceived(tag::kMenuAnsw).size();
        ClickRow(*Page(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(ModuleReceived(tag::kMenuAnsw).size(), choicesBefore + 1,
                                  kModuleWaitMs);
        QCOMPARE(ModuleReceived(tag::kMenuAnsw).back().body, std::vector<uint8_t>({3}));

        auto *box = View<EnqInputMessageBox>();
        QTRY_VERIFY_WITH_TIMEOUT(box->isVisible(), kModuleWaitMs);
        QCOMPARE(box->HintLabel->text(), QStringLiteral("Please enter your PIN"));
        QCOMPARE(box->InputLineEdit->echoMode(), QLineEdit::Password);
        // A person types at once: the field has the keyboard without a click.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == box->InputLineEdit &&
                                     box->isActiveWindow(),
                                 kModuleWaitMs);
        // Wherever the X focus goes among the player's windows while the
        // enquiry waits (the platform hands it on by itself, a window
        // manager focuses a window of the stack), the field gets the
        // keyboard back.
        for (QWidget *elsewhere :
             {static_cast<QWidget *>(Page()), static_cast<QWidget *>(&PlayerHarness::Window())}) {
            MoveServerFocus(static_cast<xcb_window_t>(elsewhere->winId()));
            // Only the program can give the focus back to the box.
            QTRY_VERIFY_WITH_TIMEOUT(ServerFocus() == static_cast<xcb_window_t>(box->winId()) &&
                                         QApplication::focusWidget() == box->InputLineEdit &&
                                         box->isActiveWindow(),
                                     kModuleWaitMs);
        }
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12345"));
        QCOMPARE(box->InputLineEdit->text(), QStringLiteral("1234"));
        PlayerHarness::Screenshot(QStringLiteral("ci-enquiry.png"));

        QVERIFY(PlayerHarness::ClickButton(*box, "OKButton"));
        QVERIFY(!box->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(ModuleReceived(tag::kAnsw).size(), size_t(1), kModuleWaitMs);
        // answ_id 1 (answer given), then the text.
        QCOMPARE(ModuleReceived(tag::kAnsw).back().body,
                 std::vector<uint8_t>({0x01, '1', '2', '3', '4'}));
        // The module then closes its dialogue, which hides the page.
        QTRY_VERIFY_WITH_TIMEOUT(!Page()->isVisible(), kModuleWaitMs);
    }

    void exitEndsTheSession() {
        OpenCiMenu();
        QTRY_COMPARE_WITH_TIMEOUT(Rows(*Page()), kMainMenuRows, kModuleWaitMs);
        QVERIFY(PlayerHarness::ClickButton(*Page(), "ExitPushButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!Page()->isVisible(), kModuleWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!PlayerHarness::ModuleScripts().scripts.mmi->session(),
                                 kModuleWaitMs);
    }

    void closesAtTheEndOfTheSession() {
        QVERIFY(::kill(::getpid(), SIGTERM) == 0);
        QTRY_VERIFY(!PlayerHarness::Window().isVisible());
    }
};

int main(int argc, char **argv) {
    CiMenuSessionTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "ci_menu_session_test.moc"
