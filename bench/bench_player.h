// The player as the benchmarks of the main window run it: the program's own
// start (StartPlayer) in the benchmark's process, in an account of its own
// (HOME, XDG folders, TMPDIR) with the demo band's virtual stick plugged
// in, kept offline (no name look-up, the update description asked of a
// closed loopback port). The frames the renderer presents to the render
// view are watched; the GUI thread's event loop runs while the benchmark
// waits; and the steps from the start screen's first search to playback
// are taken as a new user takes them. A step that does not finish in time
// fails the benchmark.
#ifndef TAVELLO_BENCH_BENCH_PLAYER_H
#define TAVELLO_BENCH_BENCH_PLAYER_H

#include "si/dvb_service.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class KvPlayer;

namespace tavello::bench {

using PlayerClock = std::chrono::steady_clock;

// Makes the account in a new folder under /tmp and points this process's
// environment at it (children started later inherit it); the demo band is
// written into it and its virtual stick chosen (TAVELLO_VIRTUAL_STICK).
// Returns the folder.
std::string MakePlayerAccount();

// Starts the player in this process with the account's stick plugged in
// and watches the render view's frames.
// The receiver's traces on standard output go nowhere from here on, until
// RestoreOutput() brings standard output back for the figures. argc must
// outlive the program.
void StartBenchPlayer(int &argc, char **argv);
void RestoreOutput();
KvPlayer &BenchWindow();

// Frames presented to the render view since the start, and the times of
// the first and the last of them.
uint64_t RenderFrames();
PlayerClock::time_point FirstRenderFrame();
PlayerClock::time_point LastRenderFrame();

// Runs the GUI thread's event loop until the condition holds (checked every
// millisecond); false when it does not within timeoutMs.
bool RunEventsUntil(const std::function<bool()> &condition, int timeoutMs);
// Runs the event loop for ms.
void RunEventsFor(int ms);
// The milliseconds between two times.
double MsBetween(PlayerClock::time_point from, PlayerClock::time_point to);

// The stick's module ready, the start screen on its welcome page as the
// start-page choice puts it for a new user, its "Channel search" clicked
// (just after beforeClick, when given); returns once the scan runs.
void StartFirstScan(const std::function<void()> &beforeClick = {});
// The scan finished on the result page.
void WaitForScanResult();
// The found list saved under the name through the start screen's save box,
// loaded as the start-page choice loads it, playing in the render view, and
// the start screen hidden.
void SaveFoundListAndPlay(const QString &listName);
// All three: a fresh account's way to playback, the list saved as
// "Demo band".
void ScanSaveAndPlay();

// The play list: its length, the current row and the service key of a row.
int PlayListCount();
int PlayListCurrentRow();
ServiceKey PlayListKey(int row);

} // namespace tavello::bench

#endif
