// The resource manager's session table and the APDU handlers of its
// sessions; all of it runs on the task "rm".
#ifndef TAVELLO_CIRESOURCE_RM_SESSIONS_H
#define TAVELLO_CIRESOURCE_RM_SESSIONS_H

#include <stdint.h>

namespace tavello::ciresource {

// The module connection of the in-use session with that number; false when
// there is none.
bool rmSessionConnection(uint16_t ssnb, uint8_t *tcid);
void sendProfileChanged(uint16_t ssnb);
// profile_changed on every session of the resource manager.
void sendProfileChangedToAll();

void on_apdu_profile_enquiry(uint16_t ssnb);
void on_apdu_profile_reply(uint16_t ssnb, const uint8_t *body, uint32_t length);
void on_apdu_profile_changed(uint16_t ssnb);

} // namespace tavello::ciresource

#endif
