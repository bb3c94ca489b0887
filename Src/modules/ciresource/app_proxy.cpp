// The task "rm": relays between the session layer (RM_ and APDU messages)
// and the resources (APP_ messages, delivered by a call of their handler).
#include "app_proxy.h"

#include "runtime/sm_trace.h"

using namespace tavello::ciresource;

// Sessions refer to a row by its index, so a row must keep its place while a session points at it.
ress_t ress_table[RESS_TABLE_ROWS];
int ress_count;

namespace {

// Success leaves the session in PROXY_SS_OPENING; it becomes open only when RM_SS_OPENED arrives.
// A refusal gives the row back at once, and the session layer gets an answer in both cases.
void onResourceOpenAnswer(const xmsg &msg) {
    const itc_app_open_rsp_t &answer = msg.m_bd.app_open_rsp;
    proxy_sess_t *session = findProxySession(PROXY_SS_OPENING, answer.ssnb);
    if (session == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "proxy_on_rcv_app_open_ss_rsp() - sess not found\r\n");
        return;
    }
    // Read before the session may be freed, because the answer needs the identifier after that.
    const uint32_t ressId = ress_table[session->ressIndex].ressId;
    if (answer.status != SS_OK) {
        freeProxySession(*session);
    }
    answerOpenRequest(answer.ssnb, answer.status, (uint8_t)(answer.rtcid & 0xFF), ressId);
}

// The resource asked for the close itself, so it gets no APP_SS_BROKEN. The row is freed whether
// or not the post succeeds.
void onResourceClose(const xmsg &msg) {
    proxy_sess_t *session = findProxySession(PROXY_SS_OPEN, msg.m_bd.session_event.ssnb);
    if (session == nullptr) {
        return;
    }
    xmsg close{};
    close.type = RM_CLOSE_SS;
    close.m_bd.session_event.ssnb = session->ssnb;
    sendToSession(close);
    freeProxySession(*session);
}

// The APDU buffer passes on to the session layer with the message.
void onResourceApdu(xmsg &msg) {
    itc_app_apdu_t &apdu = msg.m_bd.m_app_apdu;
    if (apdu.length == 0 || apdu.m_pbApdu == nullptr) {
        return;
    }
    if (findProxySession(PROXY_SS_OPEN, apdu.ssnb) == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "proxy_on_rcv_app_apdu() - invalid ssnb=%d\r\n", apdu.ssnb);
        return;
    }
    xmsg forward{};
    forward.type = APDU;
    forward.m_bd.apdu.ssnb = apdu.ssnb;
    forward.m_bd.apdu.pbApdu = apdu.m_pbApdu;
    forward.m_bd.apdu.length = apdu.length;
    // On failure the pointer stays in msg, and appproxy_task frees the buffer with it.
    if (!sendToSession(forward)) {
        sm_trace_l4(TRACE_MOD_CI, "proxy_on_rcv_app_apdu() - send xmsg failed\r\n");
        return;
    }
    // The forwarded message owns the buffer now; without this, FreeXmsg in appproxy_task would
    // free it a second time.
    apdu.m_pbApdu = nullptr;
}

void onSessionOpened(const xmsg &msg) {
    const uint16_t ssnb = msg.m_bd.session_event.ssnb;
    proxy_sess_t *session = findProxySession(PROXY_SS_OPENING, ssnb);
    if (session == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "proxy_state() - not found ssnb=%d\r\n", ssnb);
        return;
    }
    // From here on APDUs pass in both directions; onResourceApdu and onModuleApdu drop those of a
    // session that is still opening.
    session->state = PROXY_SS_OPEN;
    notifyResource(*session, APP_SS_OPENED);
}

// The resource sees the buffer only during the call; it is freed with the
// message afterwards.
void onModuleApdu(const xmsg &msg) {
    const itc_apdu_t &apdu = msg.m_bd.apdu;
    if (apdu.length == 0 || apdu.pbApdu == nullptr) {
        return;
    }
    const proxy_sess_t *session = findProxySession(PROXY_SS_OPEN, apdu.ssnb);
    if (session == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "proxy_on_rcv_rm_apdu() - not found ssnb=%d\r\n", apdu.ssnb);
        return;
    }
    sm_trace_l8(TRACE_MOD_CI, "proxy_on_rcv_rm_apdu() - dispatch APP_APDU to resource entity\r\n");
    // A second message that borrows the buffer of msg. It must not be freed here, as msg remains
    // the owner.
    xmsg delivery{};
    delivery.type = APP_APDU;
    delivery.m_bd.m_app_apdu.tcid = session->tcid;
    delivery.m_bd.m_app_apdu.ssnb = apdu.ssnb;
    delivery.m_bd.m_app_apdu.length = apdu.length;
    delivery.m_bd.m_app_apdu.m_pbApdu = apdu.pbApdu;
    callResource(session->ressIndex, delivery);
}

void onSessionClosed(const xmsg &msg) {
    proxy_sess_t *session = findProxySession(PROXY_SS_OPEN, msg.m_bd.session_event.ssnb);
    if (session == nullptr) {
        return;
    }
    // The copy keeps the number, connection and resource row for the notice, since the row is
    // given back before the resource is called.
    const proxy_sess_t closed = *session;
    freeProxySession(*session);
    notifyResource(closed, APP_SS_BROKEN);
}

// Only the host's own row counts: a module's row with the same identifier has isLocal 0 and is
// passed over. Without a matching row nothing is sent.
void tellResourceManager(uint8_t tcid) {
    for (int row = 0; row < RESS_TABLE_ROWS; ++row) {
        if (ress_table[row].isLocal == 1 && ress_table[row].ressId == RESS_ID_RESOURCE_MANAGER) {
            xmsg deleted{};
            deleted.type = APP_TC_DELETED;
            deleted.m_bd.connection.tcid = tcid;
            callResource((uint8_t)row, deleted);
            return;
        }
    }
}

// Ends the sessions of the connection first and tells the resource manager last.
void onConnectionDeleted(const xmsg &msg) {
    const uint8_t tcid = msg.m_bd.connection.tcid;
    for (int index = 0; index < PROXY_MAX_SESSIONS; ++index) {
        proxy_sess_t &session = proxySession(index);
        // Sessions still opening are ended too, unlike in onSessionClosed, which looks for open
        // ones only.
        if (session.state != PROXY_SS_FREE && session.tcid == tcid) {
            const proxy_sess_t broken = session;
            freeProxySession(session);
            notifyResource(broken, APP_SS_BROKEN);
        }
    }
    tellResourceManager(tcid);
}

void onResourceTimer(const xmsg &msg) {
    // The low 16 bits of the timer's parameter carry the session number: 0x00030005 means session
    // 5. An expiry for a session no longer open is dropped.
    const auto ssnb = (uint16_t)(msg.m_bd.timer.param & 0xFFFF);
    const proxy_sess_t *session = findProxySession(PROXY_SS_OPEN, ssnb);
    if (session == nullptr) {
        return;
    }
    xmsg expiry{};
    expiry.type = APP_TMPEND;
    expiry.m_bd.timer = msg.m_bd.timer;
    callResource(session->ressIndex, expiry);
}

} // namespace

// APP_APDU travels from a resource to the module, APDU the other way. The message stays the
// caller's to free; a handler that passes its buffer on must clear the pointer.
extern "C" void proxy_state(xmsg *msg) {
    switch (msg->type) {
    case APP_OPEN_SS_RSP:
        onResourceOpenAnswer(*msg);
        break;
    case APP_CLOSE_SS_REQ:
        onResourceClose(*msg);
        break;
    case APP_APDU:
        onResourceApdu(*msg);
        break;
    // Nothing is stored for a new connection; its tcid is kept with the sessions that are opened
    // on it.
    case RM_TC_CREATED:
        sm_trace_l8(TRACE_MOD_CI, "proxy_state() - connection %d created\r\n",
                    msg->m_bd.connection.tcid);
        break;
    case RM_OPEN_SS_REQ:
        onOpenSessionRequest(*msg);
        break;
    case RM_SS_OPENED:
        onSessionOpened(*msg);
        break;
    case APDU:
        onModuleApdu(*msg);
        break;
    case RM_SS_CLOSED:
        onSessionClosed(*msg);
        break;
    case RM_TC_DELETED:
        onConnectionDeleted(*msg);
        break;
    case APP_TMPEND:
        onResourceTimer(*msg);
        break;
    default:
        sm_trace_l4(TRACE_MOD_CI, "proxy_state() - invalid message\r\n");
        break;
    }
}

// The message queue comes first, then the table, then the resources' initialisations. After a
// failure at any step the caller ends the task's messaging with proxy_end.
extern "C" int app_proxy_init(void) {
    if (ITC_Init(RM_TASK) != 1) {
        sm_trace_l4(TRACE_MOD_CI, "app_proxy_init() - itc init failed\r\n");
        return -1;
    }
    // Empties all 32 rows, so that those beyond the host's seven start with ressId 0.
    for (ress_t &row : ress_table) {
        row = ress_t{};
    }
    fillHostRows(ress_table);
    ress_count = HOST_RESOURCE_COUNT;
    if (!initHostResources()) {
        return -1;
    }
    freeAllProxySessions();
    return 0;
}

extern "C" void proxy_end(void) {
    ITC_End();
}

// Handles one message at a time, so the handlers called from here never run concurrently with each
// other on this task. It returns only when the initialisation fails.
extern "C" void appproxy_task(void *) {
    if (app_proxy_init() != 0) {
        sm_trace_l4(TRACE_MOD_CI, "appproxy_task() - initialize ext task error\r\n");
        proxy_end();
        return;
    }
    for (;;) {
        xmsg msg;
        ITC_RecvXmsg(&msg, ITC_WAIT_FOREVER);
        if (msg.type == 0) {
            sm_trace_l4(TRACE_MOD_CI, "appproxy_task() - Error in received event\r\n");
            continue;
        }
        if (msg.type == XMG_EXIT) {
            sm_trace_l2(TRACE_MOD_CI, "appproxy_task() - receive XMG_EXIT\r\n");
            continue;
        }
        proxy_state(&msg);
        // Frees what the message still owns, which is why resources must copy the APDU bytes they
        // keep.
        FreeXmsg(&msg);
    }
}
