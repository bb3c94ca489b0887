// The proxy's sessions of host resources and what the proxy sends: calls of
// a resource's handler and messages to the session layer.
#ifndef TAVELLO_CIRESOURCE_PROXY_SESSIONS_H
#define TAVELLO_CIRESOURCE_PROXY_SESSIONS_H

#include "app_proxy.h"

namespace tavello::ciresource {

// The row in that state with that session number, or null.
proxy_sess_t *findProxySession(uint32_t state, uint16_t ssnb);
// A free row made PROXY_SS_OPENING, or null when all 128 are taken.
proxy_sess_t *claimProxySession(uint16_t ssnb, uint8_t tcid, uint8_t ressIndex);
void freeProxySession(proxy_sess_t &session);
void freeAllProxySessions();
proxy_sess_t &proxySession(int index);

// Hands msg (sndrcver 0x55) to the handler of a resource row.
void callResource(uint8_t ressIndex, xmsg &msg);
// Hands a session event {ssnb, tcid} to the session's resource.
void notifyResource(const proxy_sess_t &session, uint8_t type);
// Posts msg to the session layer (sndrcver 0x54).
bool sendToSession(xmsg &msg);
bool answerOpenRequest(uint16_t ssnb, uint8_t status, uint8_t rtcid, uint32_t ressId);

// RM_OPEN_SS_REQ: picks the resource that serves the request.
void onOpenSessionRequest(const xmsg &msg);

} // namespace tavello::ciresource

#endif
