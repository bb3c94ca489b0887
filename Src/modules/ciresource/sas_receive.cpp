// What the module sends on a SAS session: the answer to a connect request
// and asynchronous messages for the bound application.
#include "ciresource/sas_resource.h"
#include "sas_protocol.h"
#include "sas_tables.h"

#include "apdu.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstring>

namespace tavello::sas {

namespace {

constexpr uint32_t kConfirmBodySize = SAS_APP_ID_SIZE + 1; // identifier, status
constexpr uint32_t kMessageHeaderSize = 3;                 // message number, 16-bit length
constexpr uint32_t kTracedPayloadBytes = 50;

struct ApduBody {
    uint32_t tag = 0;
    const uint8_t *bytes = nullptr;
    uint32_t length = 0; // within the held bytes
};

// Finds the APDU's tag and body without copying: the body points into the command's data and is
// valid only as long as that is. False when there is no data or the header cannot be decoded.
bool splitApdu(const SasCommand &command, ApduBody *out) {
    if (command.data == nullptr) {
        return false;
    }
    uint32_t claimed = 0;
    const uint8_t *body = decode_apdu(command.data, command.length, &out->tag, &claimed);
    if (body == nullptr) {
        return false;
    }
    const auto held = command.length - static_cast<uint32_t>(body - command.data);
    out->bytes = body;
    // The header's length is not taken beyond what arrived: a claim of 20 with 12 bytes held gives
    // 12.
    out->length = std::min(claimed, held);
    return true;
}

// The identifier must have SAS_APP_ID_SIZE readable bytes, which the length check in
// ProcessSASConnectCnfAPDU ensures.
bool sameIdentifier(const SasApplication *application, const uint8_t *identifier) {
    return application != nullptr &&
           std::memcmp(application->identifier, identifier, SAS_APP_ID_SIZE) == 0;
}

void connectionEstablished(LockedSession &session, const uint8_t *identifier) {
    SasApplication *application = session->application;
    // The confirmation must name the application that was asked for; another identifier, or no
    // bound application, ends the attempt.
    if (!sameIdentifier(application, identifier)) {
        session->status = SAS_SESSION_NOT_CONNECTED;
        return;
    }
    setConnected(*application, true);
    session->status = SAS_SESSION_CONNECTED;
    // Both states are set before the call, and the session stays locked while the callback runs.
    // The identifier points into the command's data.
    application->callback(session->slot, session->ssnb, SAS_CALLBACK_CONNECTED, identifier,
                          SAS_APP_ID_SIZE);
}

// The module has no application of that identifier: the next registered one
// may ask on the same session.
void tryNextApplication(LockedSession &session) {
    SasApplication *next = GetNextApplication(session->application);
    // The status stays at connect requested, which ProcessReceiveSASData demands before it takes
    // the next confirmation. When the list runs out, the session becomes not connected.
    session->application = next;
    if (next == nullptr) {
        session->status = SAS_SESSION_NOT_CONNECTED;
        return;
    }
    // Copied out because the session may no longer be read once it is unlocked; the request is
    // then sent without the lock.
    const uint16_t ssnb = session->ssnb;
    session.unlock();
    SASSendConnectReqAPDU(ssnb, next->identifier);
}

void ProcessSASConnectCnfAPDU(const SasCommand &command, const ApduBody &body) {
    // Guarantees that the status byte behind the identifier can be read.
    if (body.length < kConfirmBodySize) {
        sm_trace_l4(TRACE_MOD_SAS, "ProcessSASConnectCnfAPDU()- invalid length %u\r\n",
                    body.length);
        return;
    }
    // Looked up anew, since ProcessReceiveSASData let go of its lock and the session may be gone
    // by now.
    LockedSession session = SAS_SessionLockBySlotIdAndNo(command.slot, command.ssnb);
    if (!session) {
        return;
    }
    const uint8_t status = body.bytes[SAS_APP_ID_SIZE];
    switch (status) {
    case SAS_CNF_ESTABLISHED:
        connectionEstablished(session, body.bytes);
        break;
    case SAS_CNF_NO_APPLICATION:
        tryNextApplication(session);
        break;
    case SAS_CNF_NO_CONNECTION:
        session->status = SAS_SESSION_NOT_CONNECTED;
        break;
    default:
        // An unknown status changes nothing, so the session goes on waiting for a confirmation.
        sm_trace_l4(TRACE_MOD_SAS,
                    "ProcessSASConnectCnfAPDU()- receive error SAS_connect_cnf status %d\r\n",
                    status);
        break;
    }
}

void SasHandleAsyncMsgAPDU(const SasCommand &command, const ApduBody &body) {
    if (body.length < kMessageHeaderSize) {
        return;
    }
    // The length follows the one-byte message number: 05 00 0A is message 5 with 10 bytes.
    const uint32_t length = SM_ReadU16BE(body.bytes + 1);
    // The check above keeps the subtraction from wrapping. With a length of 10, a body of 13 bytes
    // passes and one of 12 is dropped; surplus bytes are ignored.
    if (body.length - kMessageHeaderSize < length) {
        return;
    }
    const uint8_t *message = body.bytes + kMessageHeaderSize;
    sm_trace_hexdump(TRACE_MOD_SAS, 8, message, std::min(length, kTracedPayloadBytes),
                     "SasHandleAsyncMsgAPDU() - message %d:", body.bytes[0]);
    LockedSession session = SAS_SessionLockBySlotIdAndNo(command.slot, command.ssnb);
    if (session && session->application != nullptr) {
        // The payload is passed on without a copy and under the session lock, so the callback must
        // copy whatever it wants to keep.
        session->application->callback(session->slot, session->ssnb, SAS_CALLBACK_MESSAGE, message,
                                       length);
    }
}

} // namespace

void ProcessReceiveSASData(const SasCommand &command) {
    if (command.slot > kMaxSlot) {
        sm_trace_l4(TRACE_MOD_SAS, "ProcessReceiveSASData() found u32SlotId error\r\n");
        return;
    }
    uint8_t status = 0;
    {
        // The lock is held just long enough to copy the status, because the handlers below lock
        // the session themselves.
        LockedSession session = SAS_SessionLockBySlotIdAndNo(command.slot, command.ssnb);
        if (!session) {
            return;
        }
        status = session->status;
    }
    ApduBody body;
    if (!splitApdu(command, &body)) {
        sm_trace_l4(TRACE_MOD_SAS, "ProcessReceiveSASData()- receive error APDU tag\r\n");
        return;
    }
    if (body.tag == SAS_CONNECT_CNF_TAG) {
        // A confirmation counts only while a request is outstanding; at other times it is dropped
        // without a trace.
        if (status == SAS_SESSION_CONNECT_REQUESTED) {
            ProcessSASConnectCnfAPDU(command, body);
        }
    } else if (body.tag == SAS_ASYNC_MSG_TAG) {
        // Messages before the connection is confirmed, or after it has ended, are dropped
        // likewise.
        if (status == SAS_SESSION_CONNECTED) {
            SasHandleAsyncMsgAPDU(command, body);
        }
    } else {
        sm_trace_l4(TRACE_MOD_SAS, "ProcessReceiveSASData()- receive error APDU tag\r\n");
    }
}

} // namespace tavello::sas
