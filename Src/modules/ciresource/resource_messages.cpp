/*
 * Routes each message for a resource to the matching function in its ResourceHandlers, and builds
 * the messages that go back. Incoming messages are handled by direct calls during
 * dispatchResourceMessage, while answers and close requests are posted to RM_TASK through
 * sendToProxy. Nothing here keeps state between calls, so the handlers and the message decide
 * everything.
 */
#include "resource_messages.h"

#include "runtime/sm_trace.h"

namespace tavello::ciresource {

namespace {

bool sendToProxy(xmsg &msg) {
    msg.sndrcver = ITC_SNDRCVER(RM_TASK, RM_TASK);
    return ITC_SendXmsg(&msg) == 1;
}

void walk(const itc_app_apdu_t &apdus, const ResourceHandlers &handlers) {
    const bool whole = walkApdus(apdus.m_pbApdu, apdus.length,
                                 [&](const ApduView &apdu) { handlers.apdu(apdus.ssnb, apdu); });
    if (!whole) {
        sm_trace_l4(handlers.traceModule, "%s", handlers.lengthError);
    }
}

// True means that a handler was there and ran, not that it succeeded.
template <typename Handler, typename... Args> bool call(Handler handler, const Args &...args) {
    if (handler == nullptr) {
        return false;
    }
    handler(args...);
    return true;
}

// The handler for the message's type; false when the resource has none.
bool dispatch(const xmsg &msg, const ResourceHandlers &handlers) {
    switch (msg.type) {
    case APP_OPEN_SS_REQ:
        return call(handlers.openRequest, msg.m_bd.session_request);
    case APP_SS_OPENED:
        return call(handlers.opened, msg.m_bd.session_event.ssnb);
    case APP_SS_BROKEN:
        return call(handlers.broken, msg.m_bd.session_event.ssnb);
    case APP_APDU:
        // The whole-buffer handler wins when both are set; apdu is then not called.
        if (handlers.apdus != nullptr) {
            return call(handlers.apdus, msg.m_bd.m_app_apdu);
        }
        // Checked before the walk, whose lambda calls apdu without a null test.
        if (handlers.apdu == nullptr) {
            return false;
        }
        walk(msg.m_bd.m_app_apdu, handlers);
        return true;
    case APP_TMPEND:
        return call(handlers.timer, timerSession(msg));
    case APP_TC_DELETED:
        return call(handlers.connectionDeleted, msg.m_bd.connection.tcid);
    default:
        return false;
    }
}

} // namespace

int dispatchResourceMessage(const xmsg *msg, const ResourceHandlers &handlers, int line) {
    if (msg == nullptr) {
        sm_trace_assert(handlers.assertPath, line);
        return 0;
    }
    // A known type whose handler is null is traced as unknown too.
    if (!dispatch(*msg, handlers) && handlers.traceUnknownTypes) {
        sm_trace_l4(handlers.traceModule, "%s() - unkown mess type=0x%02X\r\n", handlers.name,
                    msg->type);
    }
    return 0;
}

// The session, connection and resource numbers are echoed from the request; only the status is the
// caller's choice.
void answerOpenSession(const itc_session_request_t &request, uint8_t status) {
    xmsg answer{};
    answer.type = APP_OPEN_SS_RSP;
    answer.m_bd.app_open_rsp.ssnb = request.ssnb;
    answer.m_bd.app_open_rsp.status = status;
    answer.m_bd.app_open_rsp.tcid = request.tcid;
    answer.m_bd.app_open_rsp.rtcid = 0;
    answer.m_bd.app_open_rsp.ressId = request.ressId;
    sendToProxy(answer);
}

void requestSessionClose(uint16_t ssnb) {
    xmsg close{};
    close.type = APP_CLOSE_SS_REQ;
    close.m_bd.session_event.ssnb = ssnb;
    sendToProxy(close);
}

// A parameter of 0x00031234 gives session 0x1234; the upper half is dropped.
uint16_t timerSession(const xmsg &msg) {
    return static_cast<uint16_t>(msg.m_bd.timer.param & 0xFFFF);
}

} // namespace tavello::ciresource
