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

    // The step that brings a fresh account to playback, as a new user gets
    // there: the stick is plugged (unless it is in) and its module made
    // ready; the start screen is put on its welcome page without a saved
    // list, as the start-page choice does (InitialView::SetMode(1),
    // ShowInitialView); its "Channel search" button scans the band; on the
    // result page the list is saved under listName through the start
    // screen's save box (search command 13); then LoadCurrentChannelList,
    // the start-page choice's load, runs and the step waits for the switch
    // that the ready module makes once the lists are built, until the
    // render view shows frames. The start screen is hidden at the end, as
    // its welcome timer would. False, with the step that did not finish
    // written to the test log, when one does not finish in time.
    static bool LoadSavedListAndPlay(const QString &listName = QStringLiteral("Demo band"));
    // Its parts, for scenarios that look at the scan as it runs: the stick
    // ready and the scan started; the scan finished on the result page
    // (page 6); the list saved, then loaded and playing.
    static bool StartFirstScan();
    static bool WaitForScanResult();
    static bool SaveFoundListAndPlay(const QString &listName = QStringLiteral("Demo band"));
    // The last part alone, for a restart with a saved list: the stick
    // plugged and ready, LoadCurrentChannelList, frames presented to the
    // render view, the start screen hidden.
    static bool LoadCurrentListAndPlay();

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
