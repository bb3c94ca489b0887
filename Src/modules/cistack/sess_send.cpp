// Sending SPDUs and proxy messages from the task "session".
#include "session.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

namespace tavello::cistack {

namespace {

// The message carries the pointer, not a copy made here. On false the buffer still belongs to the
// caller, which has to free it or keep it.
bool sendSpduBuffer(uint8_t tcid, uint8_t *buffer, uint32_t length) {
    xmsg msg{};
    msg.type = SPDU;
    msg.sndrcver = ITC_SNDRCVER(SESS_TASK, PHYS_TASK);
    msg.m_bd.spdu.tcid = tcid;
    msg.m_bd.spdu.pbSpdu = buffer;
    msg.m_bd.spdu.length = length;
    return ITC_SendXmsg(&msg) == 1;
}

} // namespace

bool sendSpdu(const char *caller, uint8_t tcid, uint8_t tag, uint16_t ssnb, const xpdu_t &fields) {
    const uint32_t length = SESS_CodedLength(tag, &fields);
    // A tag that the host does not code has length 0 and takes the same way out as a failed
    // allocation.
    auto *buffer = length != 0 ? static_cast<uint8_t *>(ITC_DynAlloc(length)) : nullptr;
    if (buffer == nullptr) {
        sm_trace_l4(TRACE_MOD_SESS_SM, "%s() - can't allocate buffer for coding SPDU\r\n", caller);
        return false;
    }
    SESS_Code(tag, ssnb, &fields, buffer);
    if (!sendSpduBuffer(tcid, buffer, length)) {
        ITC_DynFree(buffer);
        return false;
    }
    // The buffer has gone with the message, so it must not be freed or written here any more.
    return true;
}

bool sendOpenSessionResponse(const char *caller, uint8_t tcid, uint8_t status, uint32_t ressId,
                             uint16_t ssnb) {
    xpdu_t fields{};
    fields.status = status;
    fields.ressId = ressId;
    return sendSpdu(caller, tcid, dutag_open_session_response, ssnb, fields);
}

bool sendCloseSessionRequest(const char *caller, uint8_t tcid, uint16_t ssnb) {
    return sendSpdu(caller, tcid, dutag_close_session_request, ssnb, xpdu_t{});
}

bool sendCloseSessionResponse(const char *caller, uint8_t tcid, uint8_t status, uint16_t ssnb) {
    xpdu_t fields{};
    fields.status = status;
    return sendSpdu(caller, tcid, dutag_close_session_response, ssnb, fields);
}

bool forwardSpdu(xmsg &msg, uint8_t tcid, uint16_t ssnb) {
    uint8_t *buffer = msg.m_bd.spdu.pbSpdu;
    // Both SPDUs that the state machine forwards, session_number and close_session_request, hold
    // the number in bytes 2 and 3, so it can be replaced in place without coding the SPDU again.
    SM_WriteU16BE(buffer + 2, ssnb);
    if (!sendSpduBuffer(tcid, buffer, msg.m_bd.spdu.length)) {
        return false;
    }
    // SESS_State still calls FreeXmsg on msg after the run, so msg must not refer to a buffer that
    // was handed on.
    msg.m_bd.spdu.pbSpdu = nullptr;
    return true;
}

// Fills in only the route; type and body are the caller's. On false, whatever the body points to
// stays with the caller, as passApduToProxy relies on.
bool sendToProxy(xmsg &msg) {
    msg.sndrcver = ITC_SNDRCVER(SESS_TASK, RM_TASK);
    return ITC_SendXmsg(&msg) == 1;
}

bool sendSessionEventToProxy(uint8_t type, uint16_t ssnb, uint8_t tcid) {
    xmsg msg{};
    msg.type = type;
    msg.m_bd.session_event.ssnb = ssnb;
    msg.m_bd.session_event.tcid = tcid;
    return sendToProxy(msg);
}

bool sendConnectionToProxy(uint8_t type, uint8_t tcid) {
    xmsg msg{};
    msg.type = type;
    msg.m_bd.connection.tcid = tcid;
    return sendToProxy(msg);
}

} // namespace tavello::cistack
