// The program's start function. main calls it and nothing else; tests and
// the end-to-end harness run the program through it too.
#ifndef TAVELLO_APP_PROGRAM_RUN_PLAYER_H
#define TAVELLO_APP_PROGRAM_RUN_PLAYER_H

// Starts the player and runs it until its main window is closed (by the
// user, or at the end of the session: SIGTERM, SIGINT, SIGHUP). Returns -1,
// having made nothing, when another instance runs; otherwise it shuts the
// program down in order and ends the process with exit code 0 (receiver
// tasks are never stopped, so it does not return).
int RunPlayer(int argc, char **argv);

#endif
