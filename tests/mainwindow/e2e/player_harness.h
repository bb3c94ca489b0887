// The main window's end-to-end harness: a scenario program runs the
// player's own start sequence in its process (StartPlayer, the scenario's
// test functions in place of the event loop, StopPlayer, the process end),
// with the real receiver on a virtual stick made from the demo band's
// "stick.json", installed as the USB backend and left unplugged for the
// test to plug, unplug and command. Every scenario has an account of its
// own (HOME, XDG folders, TMPDIR) and runs on the X screen of
// tests/graph/on_virtual_display.sh; screenshots grab that screen, since
// the overlays are top-level windows of their own.
#ifndef TAVELLO_TESTS_MAINWINDOW_E2E_PLAYER_HARNESS_H
#define TAVELLO_TESTS_MAINWINDOW_E2E_PLAYER_HARNESS_H

#include "kv_player.h"
#include "scripted_module.h"
#include "virtual_stick_device.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <initializer_list>

namespace tavello::test {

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

// The running program, inside a run.
class PlayerHarness {
public:
    static KvPlayer &Window();
    // The window's controller, which the receiver's callbacks reach.
    static KvController &Controller();
    static vstick::VirtualStickDevice &Stick();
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
};

} // namespace tavello::test

#endif
