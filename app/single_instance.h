// The single-instance guard: a one-byte shared-memory segment keyed
// "MarvendelSingleApplication_" and the application name, held from the
// guard's success until the program ends.
#ifndef TAVELLO_APP_SINGLE_INSTANCE_H
#define TAVELLO_APP_SINGLE_INSTANCE_H

#include <QString>

// True when this process may run (it now holds the segment, or held it
// already), false when another instance holds it or the segment cannot be
// made. A segment left by an instance that crashed is cleared first.
bool CheckSingleInstance(const QString &applicationName);

// Gives the segment up at the program's end. A System V segment outlives
// its process; releasing it here keeps the system's table clean (a crashed
// instance's segment is cleared by the next start).
void ReleaseSingleInstance();

#endif
