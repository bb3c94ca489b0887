// What every host resource does with the proxy's messages: the checks and
// the dispatch by message type that open each resource's handler, and the
// answers it sends to the proxy besides its APDUs.
#ifndef TAVELLO_CIRESOURCE_RESOURCE_MESSAGES_H
#define TAVELLO_CIRESOURCE_RESOURCE_MESSAGES_H

#include "apdu_walk.h"
#include "cistack/itc.h"

#include <stdint.h>

namespace tavello::ciresource {

// How one resource handles the proxy's messages. A null handler leaves its
// message unhandled.
struct ResourceHandlers {
    const char *name;       // of the handler, for the trace: "rm_on_message"
    const char *assertPath; // of the resource, for the ASSERT line
    uint32_t traceModule;
    void (*openRequest)(const itc_session_request_t &request) = nullptr;
    void (*opened)(uint16_t ssnb) = nullptr;
    void (*broken)(uint16_t ssnb) = nullptr;
    // Each APDU of an APP_APDU in order; a buffer whose lengths do not add
    // up ends the walk with the lengthError line.
    void (*apdu)(uint16_t ssnb, const ApduView &apdu) = nullptr;
    const char *lengthError = "";
    // The APP_APDU as a whole, for a resource that hands it to its task.
    void (*apdus)(const itc_app_apdu_t &apdus) = nullptr;
    void (*timer)(uint16_t ssnb) = nullptr;
    void (*connectionDeleted)(uint8_t tcid) = nullptr;
    // Unhandled types are traced as unknown, or silently ignored.
    bool traceUnknownTypes = true;
};

// Hands one message of the proxy to the resource's handlers; 0. line is
// the caller's, for the ASSERT line of a null message.
int dispatchResourceMessage(const xmsg *msg, const ResourceHandlers &handlers, int line);

// Answers an APP_OPEN_SS_REQ: status 0 accepts the session.
void answerOpenSession(const itc_session_request_t &request, uint8_t status);
// APP_CLOSE_SS_REQ: the resource closes one of its sessions.
void requestSessionClose(uint16_t ssnb);
// The session an APP_TMPEND belongs to: the low half of its parameter, by
// which the proxy found it.
uint16_t timerSession(const xmsg &msg);

} // namespace tavello::ciresource

#endif
