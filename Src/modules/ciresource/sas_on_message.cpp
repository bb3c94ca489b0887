// The SAS resource's side on the task "rm": every session is accepted, and
// what happens on it is handed to the task "sas".
#include "ciresource/sas_resource.h"
#include "sas_commands.h"

#include "apdu_walk.h"
#include "resource_messages.h"

using namespace tavello::ciresource;
using namespace tavello::sas;

namespace {

// The proxy passes every message with slot 0.
constexpr uint8_t kProxySlot = 0;

// Each APDU of the buffer goes on as a command of its own, header and body.
void forwardApdus(const xmsg &msg) {
    const itc_app_apdu_t &carried = msg.m_bd.m_app_apdu;
    const uint8_t *buffer = carried.m_pbApdu;
    if (buffer == nullptr) {
        return;
    }
    const uint32_t held = carried.length;
    const uint16_t ssnb = carried.ssnb;
    const uint8_t *next = buffer;
    walkApdus(buffer, held, [&](const ApduView &apdu) {
        const uint8_t *end = apdu.body + apdu.length;
        SasAPDURecv(kProxySlot, ssnb, next, static_cast<uint32_t>(end - next));
        next = end;
    });
}

} // namespace

extern "C" int SAS_on_message(xmsg *msg) {
    if (msg == nullptr) {
        return 0;
    }
    switch (msg->type) {
    case APP_OPEN_SS_REQ:
        answerOpenSession(msg->m_bd.session_request, SS_OK);
        break;
    case APP_SS_OPENED:
        SASSessionOpenReq(kProxySlot, msg->m_bd.session_event.ssnb);
        break;
    case APP_SS_BROKEN:
        SASSessionCloseReq(kProxySlot, msg->m_bd.session_event.ssnb);
        break;
    case APP_APDU:
        forwardApdus(*msg);
        break;
    case APP_TMPEND:
        requestSessionClose(timerSession(*msg));
        SASSessionCloseReq(kProxySlot, timerSession(*msg));
        break;
    default:
        break;
    }
    return 0;
}
