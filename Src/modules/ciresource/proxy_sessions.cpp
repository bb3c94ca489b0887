// The proxy session table (only the task "rm" touches it) and the proxy's
// ways out: resource handlers and the session layer.
#include "app_proxy.h"

namespace {

// A row is free while its state is PROXY_SS_FREE; static initialisation and freeProxySession both
// rely on that being the value-initialised state.
proxy_sess_t g_proxySessions[PROXY_MAX_SESSIONS];

} // namespace

namespace tavello::ciresource {

// The state is part of the key: a session still in PROXY_SS_OPENING is not found under another
// state.
proxy_sess_t *findProxySession(uint32_t state, uint16_t ssnb) {
    for (proxy_sess_t &session : g_proxySessions) {
        if (session.state == state && session.ssnb == ssnb) {
            return &session;
        }
    }
    return nullptr;
}

proxy_sess_t *claimProxySession(uint16_t ssnb, uint8_t tcid, uint8_t ressIndex) {
    proxy_sess_t *session = nullptr;
    for (proxy_sess_t &candidate : g_proxySessions) {
        if (candidate.state == PROXY_SS_FREE) {
            session = &candidate;
            break;
        }
    }
    if (session != nullptr) {
        *session = proxy_sess_t{PROXY_SS_OPENING, ssnb, tcid, ressIndex};
    }
    return session;
}

void freeProxySession(proxy_sess_t &session) {
    session = proxy_sess_t{};
}

void freeAllProxySessions() {
    for (proxy_sess_t &session : g_proxySessions) {
        freeProxySession(session);
    }
}

proxy_sess_t &proxySession(int index) {
    // The index is not checked, so callers must keep it from 0 to PROXY_MAX_SESSIONS - 1.
    return g_proxySessions[index];
}

// The handler runs inside this call, not through a queue; a row without one drops the message
// silently.
void callResource(uint8_t ressIndex, xmsg &msg) {
    msg.sndrcver = ITC_SNDRCVER(RM_TASK, RM_TASK);
    const ress_handler_t handler = ress_table[ressIndex].on_message;
    if (handler != nullptr) {
        handler(&msg);
    }
}

// The event is filled from the row, so send it before freeProxySession wipes the numbers and the
// resource index.
void notifyResource(const proxy_sess_t &session, uint8_t type) {
    xmsg msg{};
    msg.type = type;
    msg.m_bd.session_event.ssnb = session.ssnb;
    msg.m_bd.session_event.tcid = session.tcid;
    callResource(session.ressIndex, msg);
}

bool sendToSession(xmsg &msg) {
    msg.sndrcver = ITC_SNDRCVER(RM_TASK, SESS_TASK);
    return ITC_SendXmsg(&msg) == 1;
}

// onOpenSessionRequest passes rtcid 0 with a refusal and the offering module's tcid with SS_OK.
bool answerOpenRequest(uint16_t ssnb, uint8_t status, uint8_t rtcid, uint32_t ressId) {
    xmsg answer{};
    answer.type = RM_OPEN_SS_RSP;
    answer.m_bd.rm_open_rsp.ssnb = ssnb;
    answer.m_bd.rm_open_rsp.status = status;
    answer.m_bd.rm_open_rsp.rtcid = rtcid;
    answer.m_bd.rm_open_rsp.ressId = ressId;
    return sendToSession(answer);
}

} // namespace tavello::ciresource
