// The task "session": receives SPDUs from the physical layer, session
// messages from the resource proxy and guard-timer expiries, and hands each
// to the state machine of its session entry.
#include "session.h"

#include "runtime/sm_trace.h"

using namespace tavello::cistack;

namespace {

// An entry that a run leaves in SESS_IDLE is done.
void runAndRelease(int index, xmsg *msg) {
    SESS_Action(index, msg);
    // This also gives back a fresh entry whose RM_OPEN_SS_REQ could not be sent, since onIdle then
    // leaves the state unchanged.
    if (sessionEntry(index).state == SESS_IDLE) {
        SESS_FreeSsnbIndex(index);
    }
}

// No entry exists for this request, so the answer carries session number 0; the numbers of real
// entries start at 1.
void refuseOpen(uint8_t tcid, uint32_t ressId) {
    sm_trace_l4(TRACE_MOD_SESS, "SESS_Spdu() - No more available ssnb\r\n");
    sendOpenSessionResponse("SESS_Spdu", tcid, SS_UNAVAILABLE, ressId, 0);
}

// Decodes the SPDU only to choose the entry; SESS_Action decodes it again for the handlers. An
// open request has no session number yet and gets a new entry, while the other accepted tags must
// name a session that exists.
void onSpdu(xmsg *msg) {
    xpdu_t pdu{};
    if (SESS_SpduDecode(msg, &pdu) != 1 || pdu.tag == 0) {
        sm_trace_l4(TRACE_MOD_SESS, "SESS_Spdu() - Decode Error while decoding a SPDU\r\n");
        return;
    }
    int index = -1;
    switch (pdu.tag) {
    case dutag_open_session_request:
        index = SESS_AllocSsnbIndex(msg->m_bd.spdu.tcid);
        if (index < 0) {
            refuseOpen(msg->m_bd.spdu.tcid, pdu.ressId);
            return;
        }
        break;
    case dutag_open_session_response:
        sm_trace_l4(TRACE_MOD_SESS, "SESS_Spdu() - open session response only for module\r\n");
        return;
    default:
        // The number may be the local or the routed one, so SPDUs from both ends of a routed
        // session reach the same entry.
        index = SESS_GetSsnbIndex(pdu.ssnb);
        if (index < 0) {
            sm_trace_l4(TRACE_MOD_SESS, "SESS_Spdu() - Unknown ssnb %d\r\n", pdu.ssnb);
            return;
        }
        break;
    }
    runAndRelease(index, msg);
}

// A connection can carry several sessions, as asker or as provider, so the loop goes on after a
// match. The proxy hears of the lost connection last, after the messages that the single sessions
// send.
void onConnectionDeleted(xmsg *msg) {
    const uint8_t tcid = msg->m_bd.connection.tcid;
    for (int index = 0; index < SESS_MAX_SESSIONS; ++index) {
        const sess_entry_t &entry = sessionEntry(index);
        if (isInUse(entry) && (entry.tcid == tcid || entry.rtcid == tcid)) {
            runAndRelease(index, msg);
        }
    }
    sendConnectionToProxy(RM_TC_DELETED, tcid);
}

void onTimeout(xmsg *msg) {
    for (int index = 0; index < SESS_MAX_SESSIONS; ++index) {
        const sess_entry_t &entry = sessionEntry(index);
        if (isInUse(entry) && entry.timerId == msg->m_bd.timer.timerId) {
            // Gives back the slot of the expired timer and clears timerId before the handler runs.
            // The SESSOUT_TIMER cases of the state machine count on this and do not stop the timer
            // themselves.
            SESS_Kill_Timer(index);
            runAndRelease(index, msg);
            return;
        }
    }
    sm_trace_l4(TRACE_MOD_SESS, "SESS_Timeout() - session not found\r\n");
}

// A number without an entry, for example after the session was closed, is traced and the message
// dropped; SESS_State still frees it.
void onProxyMessage(xmsg *msg, uint16_t ssnb, const char *notFound) {
    const int index = SESS_GetSsnbIndex(ssnb);
    if (index < 0) {
        sm_trace_l4(TRACE_MOD_SESS, "%s", notFound);
        return;
    }
    runAndRelease(index, msg);
}

} // namespace

// Each message type ends in FreeXmsg at the bottom, so a handler that passes a buffer on must
// first take it out of msg, as forwardSpdu does. Handlers must not keep pointers into msg after
// they return.
extern "C" void SESS_State(xmsg *msg) {
    switch (msg->type) {
    case SS_TC_CREATED:
        // A new connection has no session yet, so the event goes straight to the proxy without
        // touching the table.
        sendConnectionToProxy(RM_TC_CREATED, msg->m_bd.connection.tcid);
        break;
    case SS_TC_DELETED:
        onConnectionDeleted(msg);
        break;
    case SPDU:
        onSpdu(msg);
        break;
    case SESSOUT_TIMER:
        onTimeout(msg);
        break;
    case RM_OPEN_SS_RSP:
        onProxyMessage(msg, msg->m_bd.rm_open_rsp.ssnb, "SESS_OpenRsp() - session not found\r\n");
        break;
    case APDU:
        onProxyMessage(msg, msg->m_bd.apdu.ssnb, "SESS_Apdu() - session not found\r\n");
        break;
    case RM_CLOSE_SS:
        onProxyMessage(msg, msg->m_bd.session_event.ssnb, "SESS_RMClose() - session not found\r\n");
        break;
    default:
        sm_trace_l4(TRACE_MOD_SESS, "SESS_State() - Unknown message(0x%02X) is ignored", msg->type);
        break;
    }
    FreeXmsg(msg);
}

// SESS_Init must succeed before the first receive, because the handlers need entries marked
// SESS_NOT_USED. One message is handled to its end before the next is taken, so handlers never see
// an entry halfway through another event.
extern "C" void session(void *) {
    if (SESS_Init() != 1) {
        sm_trace_l4(TRACE_MOD_SESS, "session() - sess init failed\r\n");
        return;
    }
    for (;;) {
        xmsg msg;
        ITC_RecvXmsg(&msg, ITC_WAIT_FOREVER);
        if (msg.type == 0) {
            continue;
        }
        if (msg.type == XMG_EXIT) {
            sm_trace_l2(TRACE_MOD_SESS, "session() - receive XMG_EXIT\r\n");
            continue;
        }
        SESS_State(&msg);
    }
}
