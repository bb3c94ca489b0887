// The program's start function. main calls it and nothing else; the
// end-to-end harness runs the same steps (StartPlayer, the event loop or the
// test's own body, StopPlayer, EndPlayerProcess).
#ifndef TAVELLO_APP_PROGRAM_RUN_PLAYER_H
#define TAVELLO_APP_PROGRAM_RUN_PLAYER_H

#include "kv_player.h"

// Starts the player and runs it until its main window is closed (by the
// user, or at the end of the session: SIGTERM, SIGINT, SIGHUP). Returns -1,
// having made nothing, when another instance runs or the virtual stick's
// configuration (TAVELLO_VIRTUAL_STICK) cannot be used; otherwise it shuts the
// program down in order and ends the process with exit code 0 (receiver
// tasks are never stopped, so it does not return).
int RunPlayer(int argc, char **argv);

// The application, the instance guard, the user's settings and data
// folders, then the receiver, whose registration step builds and shows the
// main window with these options. The files shipped with the program are
// read from applicationFolder, or from the program's own folder when it is
// empty. argc must outlive the application. False, with nothing left made,
// when another instance runs, or when the virtual stick's configuration
// cannot be used (the reason is then printed on stderr).
bool StartPlayer(int &argc, char **argv, const KvPlayer::Options &windowOptions,
                 const QString &applicationFolder = QString());

// The main window StartPlayer showed; null before and after.
KvPlayer *PlayerWindow();

// The ordered shut-down once the event loop is left: the settings, the
// stick to standby, the window, the application, the instance guard.
void StopPlayer();

// Receiver tasks still run: the process ends without running static
// destructors under them (after the leak check in sanitizer builds).
[[noreturn]] void EndPlayerProcess(int exitCode);

#endif
