// A scenario's own system bus with a stand-in for logind on it
// (tests/support/system_bus), for the player's resume notice and keep-awake
// lock. The window takes the lock while it is built, before a run's test
// functions start, so the bus and the stand-in belong to the scenario's
// launcher: they are made before the first run, and every run finds them
// through DBUS_SYSTEM_BUS_ADDRESS, which it inherits. A run reaches the
// stand-in over that bus, through a control object of the launcher's.
#ifndef TAVELLO_TESTS_MAINWINDOW_E2E_SCENARIO_SYSTEM_BUS_H
#define TAVELLO_TESTS_MAINWINDOW_E2E_SCENARIO_SYSTEM_BUS_H

#include "player_harness.h"
#include "private_system_bus.h"

#include <QList>

namespace tavello::test {

// RunPlayerScenario, with the bus and the stand-in made before the first
// run and ended after the last. Without dbus-daemon the runs get a system
// bus address that leads nowhere (ScenarioLogind::Available() is false),
// never the machine's own bus.
int RunPlayerScenarioOnPrivateSystemBus(int argc, char **argv,
                                        std::initializer_list<QObject *> runs,
                                        const MainWindowTimings &timings = MainWindowTimings());

// The launcher's logind stand-in, as a run sees it over the bus.
class ScenarioLogind {
public:
    // Whether the scenario's bus runs and the stand-in answers on it.
    static bool Available();
    // Every Inhibit call it received since the scenario started, in order.
    static QList<InhibitCall> InhibitCalls();
    // Whether the lock it handed out last is still held (some copy of its
    // descriptor open).
    static bool LastLockHeld();
    // Announces the start (true) or the end (false) of a sleep, as logind
    // does.
    static bool AnnounceSleep(bool starting);
};

} // namespace tavello::test

#endif
