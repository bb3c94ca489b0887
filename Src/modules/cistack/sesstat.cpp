// The state machine of one session entry. The event of a run is the message
// type, or the SPDU tag for SPDU messages.
#include "session.h"

#include "runtime/sm_trace.h"

#include <cstring>
#include <utility>

using namespace tavello::cistack;

namespace {

// Built anew for each run by SESS_Action. pdu.apdu points into the SPDU buffer of msg, so it must
// not be read once forwardSpdu has passed that buffer on.
struct SessEvent {
    // Message types and SPDU tags share this one field, which lets a handler deal with both in a
    // single switch.
    uint8_t code;
    xmsg *msg;
    xpdu_t pdu; // SPDU events only
};

// One end of a session: a connection and the session number on it.
struct Side {
    uint8_t tcid;
    uint16_t ssnb;
};

Side localSide(const sess_entry_t &entry) {
    return {entry.tcid, entry.ssnb};
}
Side routedSide(const sess_entry_t &entry) {
    return {entry.rtcid, entry.rssnb};
}
// Meant for routed entries. SESS_GetSsnbIndex has already matched the number with one of the two
// sides, so one that is not local must be the routed one: with ssnb 4 and rssnb 36, 4 gives the
// routed side and 36 the local side.
Side otherSideOf(const sess_entry_t &entry, uint16_t ssnb) {
    return ssnb == entry.ssnb ? routedSide(entry) : localSide(entry);
}

// Afterwards ssnb can be above 32: entry 3 then has ssnb 36 and rssnb 4. The entry still counts as
// routed, and SESS_GetSsnbIndex still finds it by either number.
void swapSides(sess_entry_t &entry) {
    std::swap(entry.tcid, entry.rtcid);
    std::swap(entry.ssnb, entry.rssnb);
}

// Use it only for SS_TC_DELETED, whose message body names the connection.
uint8_t deletedConnection(const SessEvent &event) {
    return event.msg->m_bd.connection.tcid;
}

// Only traces. State and timer stay as they are, so an event that does not fit the state is
// dropped and the session carries on.
void protocolError(const char *handler, const SessEvent &event, const sess_entry_t &entry) {
    sm_trace_l4(TRACE_MOD_SESS_SM, "%s() - protocol error . event 0x%x received in %d state\r\n",
                handler, event.code, entry.state);
}

// --- SESS_IDLE: a fresh entry --------------------------------------------

void onIdle(int index, SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    if (event.code != dutag_open_session_request) {
        protocolError("SESS_Idle", event, entry);
        return;
    }
    xmsg request{};
    request.type = RM_OPEN_SS_REQ;
    request.m_bd.session_request.tcid = entry.tcid;
    request.m_bd.session_request.ssnb = entry.ssnb;
    request.m_bd.session_request.ressId = event.pdu.ressId;
    if (!sendToProxy(request)) {
        sm_trace_l4(
            TRACE_MOD_SESS_SM,
            "SESS_Idle() - Can't send the RM_OPEN_SS_REQ message for %d tcid to RM Task\r\n",
            entry.tcid);
        return;
    }
    entry.ressId = event.pdu.ressId;
    // Set only after the request is out. No guard timer runs in SESS_OPEN; the entry waits for the
    // proxy's answer or the loss of the connection.
    entry.state = SESS_OPEN;
}

// --- SESS_OPEN: waiting for the proxy ------------------------------------

void answerHostResource(int index, const itc_rm_open_rsp_t &answer) {
    sess_entry_t &entry = sessionEntry(index);
    if (!sendOpenSessionResponse("SESS_Open", entry.tcid, answer.status, answer.ressId,
                                 entry.ssnb)) {
        return;
    }
    if (answer.status != SS_OK) {
        sm_trace_l6(TRACE_MOD_SESS_SM, "SESS_Open() - open session response status is 0x%02X\r\n",
                    answer.status);
        entry.state = SESS_IDLE;
        return;
    }
    if (!sendSessionEventToProxy(RM_SS_OPENED, entry.ssnb, entry.tcid)) {
        sm_trace_l4(TRACE_MOD_SESS_SM,
                    "SESS_Open() - Can't send the RM_SS_OPENED message for %d ssnb to RM Task\r\n",
                    entry.ssnb);
        return;
    }
    entry.state = SESS_ACTIVE;
}

// Joins two modules through one entry, with a separate number for each side. Index 3 keeps ssnb 4
// towards the asker and uses 3 + 33 = 36 as rssnb towards the provider.
void routeToModule(int index, const itc_rm_open_rsp_t &answer) {
    sess_entry_t &entry = sessionEntry(index);
    const auto rssnb = (uint16_t)(index + SESS_ROUTED_SSNB_BASE);
    xpdu_t fields{};
    fields.ressId = answer.ressId;
    if (!sendSpdu("SESS_Open", answer.rtcid, dutag_create_session, rssnb, fields)) {
        return;
    }
    // The routed side is stored only once create_session is out; before that the entry must not
    // count as routed or be found by rssnb.
    entry.rtcid = answer.rtcid;
    entry.rssnb = rssnb;
    // Takes the resource from the proxy's answer, as that is what create_session carried and what
    // providerAnswered compares with the response.
    entry.ressId = answer.ressId;
    // Limits the wait for the provider to 10000 ms; on expiry onCreation refuses the asker.
    armGuardTimer(index);
    entry.state = SESS_CREATION;
}

void onOpen(int index, SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    switch (event.code) {
    case SS_TC_DELETED:
        // Nothing needs sending: the asker's connection is gone and no provider has been contacted
        // yet.
        entry.state = SESS_IDLE;
        break;
    case RM_OPEN_SS_RSP: {
        const itc_rm_open_rsp_t &answer = event.msg->m_bd.rm_open_rsp;
        // An rtcid of 0 means that no second module takes part and the host itself answers the
        // request.
        if (answer.rtcid == 0) {
            answerHostResource(index, answer);
        } else {
            routeToModule(index, answer);
        }
        break;
    }
    case dutag_open_session_response:
        sm_trace_l4(TRACE_MOD_SESS_SM, "SESS_Open() - open ssession response only for module\r\n");
        break;
    default:
        protocolError("SESS_Open", event, entry);
        break;
    }
}

// --- SESS_ACTIVE ------------------------------------------------------------

void passApduToProxy(int index, const SessEvent &event) {
    const sess_entry_t &entry = sessionEntry(index);
    const uint32_t length = event.pdu.apduLength;
    auto *copy = length != 0 ? static_cast<uint8_t *>(ITC_DynAlloc(length)) : nullptr;
    if (copy == nullptr) {
        sm_trace_l4(TRACE_MOD_SESS_SM, "SESS_Active() - can't allocate buffer for coding APDU\r\n");
        return;
    }
    std::memcpy(copy, event.pdu.apdu, length);
    xmsg apdu{};
    apdu.type = APDU;
    apdu.m_bd.apdu.ssnb = entry.ssnb;
    apdu.m_bd.apdu.pbApdu = copy;
    apdu.m_bd.apdu.length = length;
    if (!sendToProxy(apdu)) {
        sm_trace_l4(TRACE_MOD_SESS_SM,
                    "SESS_Active() - Can't send the APDU message for %d ssnb to RM Task\r\n",
                    entry.ssnb);
        // The send failed, so the copy is still owned here; after a successful send it belongs to
        // the message.
        ITC_DynFree(copy);
    }
}

// A session_number SPDU carries its length to the USB link in 16 bits, so a
// longer one cannot be sent whole.
void passApduToModule(int index, const SessEvent &event) {
    const sess_entry_t &entry = sessionEntry(index);
    const itc_apdu_t &apdu = event.msg->m_bd.apdu;
    // The longest APDU that passes has 65535 - 4 = 65531 bytes. Taking the header off the limit,
    // and not adding it to the length, keeps a huge length from wrapping round and passing.
    if (apdu.length > SESS_MAX_SPDU_LENGTH - SESS_SESSION_NUMBER_HEADER) {
        sm_trace_l4(TRACE_MOD_SESS_SM,
                    "SESS_Active() - APDU of %lu bytes is too long for ssnb %d, dropped\r\n",
                    (unsigned long)apdu.length, entry.ssnb);
        return;
    }
    xpdu_t fields{};
    fields.apdu = apdu.pbApdu;
    fields.apduLength = apdu.length;
    // sendSpdu codes into a buffer of its own, so the APDU stays with the proxy's message and is
    // left to SESS_State.
    sendSpdu("SESS_Active", entry.tcid, dutag_session_number, entry.ssnb, fields);
}

// Without a routed side the host answers the request itself and the session ends at once. With
// one, the request is passed on, and the side that asked gets its answer later, from SESS_CLOSE.
void closeFromModule(int index, SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    if (!isRouted(entry)) {
        if (!sendCloseSessionResponse("SESS_Active", entry.tcid, SS_OK, entry.ssnb)) {
            return;
        }
        sendSessionEventToProxy(RM_SS_CLOSED, entry.ssnb, 0);
        entry.state = SESS_IDLE;
        return;
    }
    const Side other = otherSideOf(entry, event.pdu.ssnb);
    if (!forwardSpdu(*event.msg, other.tcid, other.ssnb)) {
        return;
    }
    // With ssnb 4 and rssnb 36, a request for 36 makes the local side the other one, so the sides
    // are swapped and ssnb becomes 36. A request for 4 needs no swap. closeFinished and
    // connectionGoneWhileClosing depend on this order to know whom to answer.
    if (other.ssnb == entry.ssnb) {
        swapSides(entry); // (tcid, ssnb) is always the side that asked to close
    }
    armGuardTimer(index);
    entry.state = SESS_CLOSE;
}

// A session that is not routed ends without a message of its own, since onConnectionDeleted
// reports the whole connection to the proxy. If both sides were on the lost connection, nobody is
// left to be told.
void connectionGoneWhileActive(int index, const SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    if (!isRouted(entry) || entry.rtcid == entry.tcid) {
        entry.state = SESS_IDLE;
        return;
    }
    // With tcid 1 and rtcid 2, the loss of 2 leaves the local side and the loss of 1 the routed
    // side. The survivor must be addressed by its own number.
    const Side survivor =
        deletedConnection(event) == entry.rtcid ? localSide(entry) : routedSide(entry);
    if (!sendCloseSessionRequest("SESS_Active", survivor.tcid, survivor.ssnb)) {
        return;
    }
    armGuardTimer(index);
    entry.state = SESS_DELETION;
}

void onActive(int index, SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    switch (event.code) {
    case dutag_session_number:
        if (!isRouted(entry)) {
            passApduToProxy(index, event);
        } else {
            // Data between two modules does not pass through the proxy: the received buffer is
            // sent on with only its session number changed.
            const Side other = otherSideOf(entry, event.pdu.ssnb);
            forwardSpdu(*event.msg, other.tcid, other.ssnb);
        }
        break;
    case APDU:
        passApduToModule(index, event);
        break;
    case RM_CLOSE_SS:
        // The session is not over yet: RM_SS_CLOSED follows from SESS_CLOSE, after the module's
        // response or the guard time-out.
        if (sendCloseSessionRequest("SESS_Active", entry.tcid, entry.ssnb)) {
            armGuardTimer(index);
            entry.state = SESS_CLOSE;
        }
        break;
    case dutag_close_session_request:
        closeFromModule(index, event);
        break;
    case SS_TC_DELETED:
        connectionGoneWhileActive(index, event);
        break;
    default:
        protocolError("SESS_Active", event, entry);
        break;
    }
}

// --- SESS_CREATION and SESS_RELEASE: create_session sent --------------------

// The provider did not answer in time or is gone: the asker is refused.
void refuseRoutedOpen(int index, const char *handler) {
    sess_entry_t &entry = sessionEntry(index);
    // The result is not used, because the entry ends either way. If the guard timer still runs,
    // SESS_FreeSsnbIndex stops it when the entry is released.
    sendOpenSessionResponse(handler, entry.tcid, SS_UNAVAILABLE, entry.ressId, entry.ssnb);
    entry.state = SESS_IDLE;
}

void providerAnswered(int index, const SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    SESS_Kill_Timer(index);
    // The entry can be found by either number, so the response must be checked for the provider's
    // own number and for the resource that create_session asked for.
    if (event.pdu.ssnb != entry.rssnb || event.pdu.ressId != entry.ressId) {
        sm_trace_l4(TRACE_MOD_SESS_SM,
                    "SESS_Creation() - create session response for ssnb %d is ignored\r\n",
                    event.pdu.ssnb);
        return;
    }
    // The asker gets the provider's status unchanged but its own session number, for example 4 and
    // not 36. Only SS_OK then leads to SESS_ACTIVE.
    if (!sendOpenSessionResponse("SESS_Creation", entry.tcid, event.pdu.status, entry.ressId,
                                 entry.ssnb)) {
        return;
    }
    entry.state = event.pdu.status == SS_OK ? SESS_ACTIVE : SESS_IDLE;
}

void onCreation(int index, SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    switch (event.code) {
    case dutag_create_session_response:
        providerAnswered(index, event);
        break;
    case SESSOUT_TIMER:
        refuseRoutedOpen(index, "SESS_Creation");
        break;
    case SS_TC_DELETED:
        // If the asker is gone, the provider may still accept the session, so the entry waits for
        // that answer in SESS_RELEASE under the guard timer already running. If the provider is
        // gone, no answer can come and the asker is refused at once.
        if (deletedConnection(event) == entry.tcid) {
            entry.state = SESS_RELEASE;
        } else {
            refuseRoutedOpen(index, "SESS_Creation");
        }
        break;
    default:
        protocolError("SESS_Creation", event, entry);
        break;
    }
}

// The asker is gone: an accepted session is closed again on the provider's
// side; a refused one leaves nothing to close, so the entry is done.
void answerAfterAskerGone(int index, const SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    SESS_Kill_Timer(index);
    if (event.pdu.status != SS_OK) {
        entry.state = SESS_IDLE;
        return;
    }
    // The provider knows the session only by rssnb. The old guard timer was stopped above, so the
    // wait for the close response gets a full period of its own.
    if (sendCloseSessionRequest("SESS_Release", entry.rtcid, entry.rssnb)) {
        armGuardTimer(index);
        entry.state = SESS_DELETION;
    }
}

void onRelease(int index, SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    switch (event.code) {
    case SESSOUT_TIMER:
        refuseRoutedOpen(index, "SESS_Release");
        break;
    case dutag_create_session_response:
        answerAfterAskerGone(index, event);
        break;
    default:
        protocolError("SESS_Release", event, entry);
        break;
    }
}

// --- SESS_DELETION: waiting for the last close_session_response -----------

void onDeletion(int index, SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    switch (event.code) {
    case SS_TC_DELETED:
    case dutag_close_session_response:
        SESS_Kill_Timer(index);
        entry.state = SESS_IDLE;
        break;
    case SESSOUT_TIMER:
        entry.state = SESS_IDLE;
        break;
    default:
        protocolError("SESS_Deletion", event, entry);
        break;
    }
}

// --- SESS_CLOSE: close_session_request sent ---------------------------------

bool reportClosedToProxy(const sess_entry_t &entry) {
    if (sendSessionEventToProxy(RM_SS_CLOSED, entry.ssnb, 0)) {
        return true;
    }
    sm_trace_l4(TRACE_MOD_SESS_SM,
                "SESS_Close() - Can't send the RM_SS_CLOSED message for %d ssnb to RM Task\r\n",
                entry.ssnb);
    return false;
}

// Relies on closeFromModule having made (tcid, ssnb) the side that asked to close a routed
// session.
void connectionGoneWhileClosing(int index, const SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    if (!isRouted(entry)) {
        // If the report fails, the entry stays in SESS_CLOSE with its guard timer running, and
        // closeFinished reports again on expiry.
        if (reportClosedToProxy(entry)) {
            entry.state = SESS_IDLE;
        }
        return;
    }
    if (entry.rtcid == entry.tcid) {
        entry.state = SESS_IDLE;
    } else if (deletedConnection(event) == entry.tcid) {
        // The asker is gone, but the other side has still to answer the forwarded request. The
        // guard timer armed for SESS_CLOSE keeps running and limits that wait.
        entry.state = SESS_DELETION;
    } else if (sendCloseSessionResponse("SESS_Close", entry.tcid, SS_OK, entry.ssnb)) {
        // The other side went away, which counts as closed, so the asker was answered with SS_OK
        // in its place.
        entry.state = SESS_IDLE;
    }
}

// The close ends with the other side's answer or with the guard time-out;
// a time-out ends a routed close whatever a send does. A local session
// stays until the proxy has heard that it closed, or the proxy would keep
// it open while its number goes to a new session: the report is tried
// again at the next time-out of the guard timer.
void closeFinished(int index, const SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    const bool timedOut = event.code == SESSOUT_TIMER;
    if (!timedOut) {
        SESS_Kill_Timer(index);
    }
    if (!isRouted(entry)) {
        if (!reportClosedToProxy(entry)) {
            // By now the timer has expired or was stopped above; without a new one no further
            // time-out would bring the entry back here.
            armGuardTimer(index);
            return;
        }
        entry.state = SESS_IDLE;
        return;
    }
    // A time-out names no side, so the asker is taken from the local side. A response goes to the
    // side it did not come from: after a swap to ssnb 36 and rssnb 4, a response for 4 is passed
    // to 36.
    const Side answered = timedOut ? localSide(entry) : otherSideOf(entry, event.pdu.ssnb);
    // On a time-out there is no response to take a status from; the asker is told SS_OK.
    const uint8_t status = timedOut ? (uint8_t)SS_OK : event.pdu.status;
    // The send must stand first: with timedOut in front, the short circuit would skip the response
    // to the asker on every time-out.
    if (sendCloseSessionResponse("SESS_Close", answered.tcid, status, answered.ssnb) || timedOut) {
        entry.state = SESS_IDLE;
    }
}

void onClose(int index, SessEvent &event) {
    sess_entry_t &entry = sessionEntry(index);
    switch (event.code) {
    case SS_TC_DELETED:
        connectionGoneWhileClosing(index, event);
        break;
    case SESSOUT_TIMER:
    case dutag_close_session_response:
        closeFinished(index, event);
        break;
    default:
        protocolError("SESS_Close", event, entry);
        break;
    }
}

// The names must keep the order of the SESS_ enum, which starts at 1: state 4 gives kNames[3],
// SESS_ACTIVE. Values outside 1 to 8 give UNKNOWN.
const char *stateName(uint8_t state) {
    static const char *const kNames[] = {"SESS_NOT_USED", "SESS_IDLE",     "SESS_OPEN",
                                         "SESS_ACTIVE",   "SESS_CREATION", "SESS_CLOSE",
                                         "SESS_RELEASE",  "SESS_DELETION"};
    return state >= SESS_NOT_USED && state <= SESS_DELETION ? kNames[state - SESS_NOT_USED]
                                                            : "UNKNOWN";
}

void traceEntry(int index) {
    const sess_entry_t &entry = sessionEntry(index);
    sm_trace_l8(TRACE_MOD_SESS_SM,
                "SESS_Action() - ssnbIndex=%d,cur_state=%s(%d),tcid=%d,ssnb=%d,rtcid=%d,rssnb=%d,"
                "timerId=0x%02X\r\n",
                index, stateName(entry.state), entry.state, entry.tcid, entry.ssnb, entry.rtcid,
                entry.rssnb, entry.timerId);
}

// The state is read once and picks the handler for the whole run, so a state set by a handler
// takes effect with the next event. An entry in SESS_NOT_USED ignores the event.
void runState(int index, SessEvent &event) {
    switch (sessionEntry(index).state) {
    case SESS_IDLE:
        onIdle(index, event);
        break;
    case SESS_OPEN:
        onOpen(index, event);
        break;
    case SESS_ACTIVE:
        onActive(index, event);
        break;
    case SESS_CREATION:
        onCreation(index, event);
        break;
    case SESS_CLOSE:
        onClose(index, event);
        break;
    case SESS_RELEASE:
        onRelease(index, event);
        break;
    case SESS_DELETION:
        onDeletion(index, event);
        break;
    default:
        break;
    }
}

} // namespace

// Does one run of the state machine and does not release the entry itself; a handler ends a
// session by setting SESS_IDLE, and runAndRelease then frees it.
extern "C" void SESS_Action(int ssnbIndex, xmsg *msg) {
    SessEvent event{};
    event.msg = msg;
    event.code = msg->type;
    if (msg->type == SPDU) {
        // A decode error ends the run before the state, the timer or the trace is touched.
        if (SESS_SpduDecode(msg, &event.pdu) != 1) {
            return;
        }
        event.code = event.pdu.tag;
    }
    traceEntry(ssnbIndex);
    runState(ssnbIndex, event);
    // Together with the trace before the run, this shows the change of state. The entry is still
    // intact here, because it is released only after the return.
    traceEntry(ssnbIndex);
}
