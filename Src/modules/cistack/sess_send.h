// What the session layer sends: SPDUs to the physical layer and session
// messages to the resource proxy.
#ifndef TAVELLO_CISTACK_SESS_SEND_H
#define TAVELLO_CISTACK_SESS_SEND_H

#include "cistack/itc.h"
#include "session.h"

namespace tavello::cistack {

// Codes the SPDU into a new buffer and sends it on tcid; false when no buffer
// was found (traced under the name of the caller) or the send failed.
bool sendSpdu(const char *caller, uint8_t tcid, uint8_t tag, uint16_t ssnb, const xpdu_t &fields);
bool sendOpenSessionResponse(const char *caller, uint8_t tcid, uint8_t status, uint32_t ressId,
                             uint16_t ssnb);
bool sendCloseSessionRequest(const char *caller, uint8_t tcid, uint16_t ssnb);
bool sendCloseSessionResponse(const char *caller, uint8_t tcid, uint8_t status, uint16_t ssnb);
// Sends the SPDU buffer of msg on tcid with ssnb written into it; the buffer
// leaves msg when it was sent.
bool forwardSpdu(xmsg &msg, uint8_t tcid, uint16_t ssnb);

// Posts a message to the proxy (sndrcver 0x45).
bool sendToProxy(xmsg &msg);
bool sendSessionEventToProxy(uint8_t type, uint16_t ssnb, uint8_t tcid);
bool sendConnectionToProxy(uint8_t type, uint8_t tcid);

} // namespace tavello::cistack

#endif
