// The single-instance guard: an exclusive lock on the file
// "MarvendelSingleApplication_<application name>_<user id>_<display>" in the
// temporary folder (TMPDIR), held from the guard's success until the program
// ends. The display is the desktop session's (the X display without its
// screen number, or the Wayland display; the file name ends after the user
// id when there is none). The system drops the lock when its process ends
// however it ends, so a crashed instance leaves nothing that refuses the next
// start, and every user on every display, and every temporary folder, has a
// guard of its own.
#ifndef TAVELLO_APP_SINGLE_INSTANCE_H
#define TAVELLO_APP_SINGLE_INSTANCE_H

#include <QString>

// True when this process may run (it now holds the lock, or held it
// already), false when another instance holds it or the lock file cannot be
// opened.
bool CheckSingleInstance(const QString &applicationName);

// Gives the lock up at the program's end.
void ReleaseSingleInstance();

#endif
