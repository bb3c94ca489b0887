// The main window's end-to-end harness: a scenario program runs the
// player's own start sequence in its process (StartPlayer, the scenario's
// test functions in place of the event loop, StopPlayer, the process end),
// with the real receiver on a virtual stick made from the demo band's
// "stick.json", installed as the USB backend and left unplugged for the
// test to plug, unplug and command. The receiver and the stick keep the
// time of a test clock that a pump moves on whenever the process's threads
// have handled the step before (tests/support/clock_pump.h): a loaded
// machine slows them down but cannot make a receiver time-out overtake the
// stick's work. The window's own timers run on Qt's clock. Every scenario
// has an account of its own (HOME, XDG folders, TMPDIR) and runs on the X
// screen of tests/graph/on_virtual_display.sh; screenshots grab that
// screen, since the overlays are top-level windows of their own.
#ifndef TAVELLO_TESTS_MAINWINDOW_E2E_PLAYER_HARNESS_H
#define TAVELLO_TESTS_MAINWINDOW_E2E_PLAYER_HARNESS_H

#include "kv_player.h"
#include "private_app.h"
#include "scripted_module.h"
#include "virtual_stick_device.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class VideoRenderView;

namespace tavello::test {

struct PictureMarks;

// The main of a scenario program. It makes the account, then runs itself
// once per test object, in order, in that account: each run is one start of
// the program (so a later run is a restart with what the earlier one
// stored), whose test functions run while the program runs. Every run must
// end with exit code 0 and print no sanitizer report; the account is
// removed at the end. The arguments are QTest's, given to every run. The
// window's timers take their intervals from timings (a scenario may hand
// it a shortened copy of the table).
int RunPlayerScenario(int argc, char **argv, std::initializer_list<QObject *> runs,
                      const MainWindowTimings &timings = MainWindowTimings());

// The window's timings for a scenario that clicks "Get started" after a
// restart with a saved list: the start screen waits for the click instead of
// leaving by itself.
MainWindowTimings TimingsWaitingForGetStarted();

// Whether this process is the scenario's launcher (the one that makes the
// account and starts the runs) rather than one of its runs. Every run
// inherits the launcher's environment, with the account's folders set.
bool IsScenarioLauncher();

// The running program, inside a run.
class PlayerHarness {
public:
    static KvPlayer &Window();
    // The window's controller, which the receiver's callbacks reach.
    static KvController &Controller();
    static vstick::VirtualStickDevice &Stick();
    // The stick's private application (an upgrade image to offer, the
    // loader's report).
    static vstick::PrivateApp &StickApp();
    // Whether the connectivity check finds the service's web host; a run
    // starts offline.
    static void SetOnline(bool online);
    // The stick's CI module and its scripts: what the module received, its
    // MMI dialogue and the private application's messages.
    static vstick::CiSessionModule &Module();
    static const vstick::ScriptedResources &ModuleScripts();
    // Which of the scenario's runs this is (0 for the first).
    static int Run();
    // The player's data folder in the account, ending in "/".
    static QString DataFolder();
    // The whole X screen (the window with its overlays), saved as
    // <build>/test-artifacts/mainwindow/<name> (name may hold a folder).
    static QImage Screenshot(const QString &name);

    // Clicks the widget in its middle with the left button, as a person
    // does, once it is shown, enabled and the widget the X server has at
    // that point (no window or page over it); false, with what stood in the
    // way written to the test log, when it does not get there in time.
    static bool Click(QWidget &widget);
    // The same for the form's widget of that object name (the name in the
    // form's .ui file); false, logged, when the form has none.
    static bool ClickButton(QWidget &form, const char *objectName);

    // The step that brings a fresh account to playback, as a new user gets
    // there, all through the start screen's buttons: the stick is plugged
    // (unless it is in) and its module made ready; the window shows the
    // welcome page by itself; its "Channel search" scans the band; on the
    // result page "Save list" opens the save box, the list's name is typed
    // into its field and "Save" saves it; "Get started" then leaves the
    // start screen, and the step waits until the render view shows frames
    // and the start screen is hidden. False, with the step that did not
    // finish written to the test log, when one does not finish in time.
    static bool LoadSavedListAndPlay(const QString &listName = QStringLiteral("Demo band"));
    // Its parts, for scenarios that look at the scan as it runs: the stick
    // ready and the scan started; the scan finished on the result page
    // (page 6); the list saved, then "Get started" and playing.
    static bool StartFirstScan();
    static bool WaitForScanResult();
    static bool SaveFoundListAndPlay(const QString &listName = QStringLiteral("Demo band"));
    // A restart with a saved list: the stick plugged and ready, and the
    // "Get started" page that the window then chooses by itself (it loads
    // the current list behind it at once).
    static bool WaitForGetStartedPage();
    // That page, then its "Get started" once the tuner's lock enables it:
    // frames presented to the render view, the start screen hidden.
    static bool LoadCurrentListAndPlay();

    // The main menu opened as a person opens it over the picture: the
    // pointer at the window's left edge brings the channels button, resting
    // on it the main-menu button, whose click opens the menu. The settings
    // menu: the main menu's settings entry clicked as well. A main menu
    // that is open already is used as it is. False, logged, when a step does
    // not finish.
    static bool OpenMainMenu();
    static bool OpenSettingsMenu();
    // A click on the main menu's own surface closes the menus; the pointer
    // then rests in the middle of the window, away from the strips' zones,
    // so that keys go to the window.
    static bool CloseMenus();

    // Plugs the stick and waits until its module is ready (the settings
    // menu's CI entry usable); false when it does not get there in time.
    static bool PlugStickAndWaitReady();

    // The view the picture is drawn into, and how many frames the renderer
    // presented to it since the program started.
    static VideoRenderView &RenderView();
    static uint64_t FramesPresented();
    // Frames presented to any window (by its native handle).
    static uint64_t FramesPresentedTo(WId window);
    // Waits until frames presented after this call show the picture with
    // those marks (the picture check of tests/support/picture on the render
    // view's own drawing); what it did not show the last time, empty once
    // it did. Marks without a single mark stand for a pattern without fixed
    // colours, of which only more than one colour is asked. The render view's last drawing is saved
    // under shotName (in the screenshots' folder) unless it is empty.
    static std::vector<std::string> WaitForPicture(const PictureMarks &marks,
                                                   const QString &shotName = QString());
    // The same for another view the renderer draws into (the automatic
    // scan's preview).
    static std::vector<std::string> WaitForPictureIn(QWidget &view, const PictureMarks &marks,
                                                     const QString &shotName = QString());
    // Waits until the view shows no picture: its drawing is its black
    // background alone (a service without video); what it showed instead
    // when time ran out, empty once it showed none. Saved as WaitForPicture
    // saves it.
    static std::vector<std::string> WaitForNoPictureIn(QWidget &view,
                                                       const QString &shotName = QString());
};

} // namespace tavello::test

#endif
