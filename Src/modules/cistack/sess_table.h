// The session table of the task "session", shared by its dispatcher and its
// state machine. Only that task touches it.
#ifndef TAVELLO_CISTACK_SESS_TABLE_H
#define TAVELLO_CISTACK_SESS_TABLE_H

#include "session.h"

namespace tavello::cistack {

sess_entry_t &sessionEntry(int ssnbIndex);
bool isInUse(const sess_entry_t &entry);
bool isRouted(const sess_entry_t &entry);
// Arms the entry's guard timer (replacing a running one).
void armGuardTimer(int ssnbIndex);

} // namespace tavello::cistack

#endif
