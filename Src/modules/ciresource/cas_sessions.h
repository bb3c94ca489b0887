// The CA support resource's sessions: written on the task "rm", read by
// whoever sends a CA PMT; one lock guards them, never held while sending.
#ifndef TAVELLO_CIRESOURCE_CAS_SESSIONS_H
#define TAVELLO_CIRESOURCE_CAS_SESSIONS_H

#include <stdint.h>
#include <vector>

namespace tavello::ciresource {

void casFreeSessions();
// False when all sessions are taken.
bool casOpenSession(uint16_t ssnb);
void casCloseSession(uint16_t ssnb);
// Stores the CA systems a module reported; false for an unknown session.
bool casSetCaSystems(uint16_t ssnb, std::vector<uint16_t> caSystemIds);

struct CaPmtTarget {
    uint16_t ssnb;
    bool descrambles; // reported at least one CA system
};
// The open sessions, in table order.
std::vector<CaPmtTarget> casTargets();

} // namespace tavello::ciresource

#endif
