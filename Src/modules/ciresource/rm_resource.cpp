// The resource manager's sessions and message handling.
#include "rm_resource.h"

#include "app_proxy.h"
#include "resource_messages.h"
#include "rm_sessions.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"

namespace {

using namespace tavello::ciresource;

struct RmSession {
    uint8_t inUse;
    uint8_t tcid;
    uint16_t ssnb;
};

// A freed entry is cleared whole, so that no stale number can match it.
RmSession g_sessions[RM_MAX_SESSIONS];

void onOpenRequest(const itc_session_request_t &request) {
    for (RmSession &session : g_sessions) {
        if (session.inUse == 0) {
            session = RmSession{1, request.tcid, request.ssnb};
            answerOpenSession(request, SS_OK);
            return;
        }
    }
    answerOpenSession(request, SS_UNAVAILABLE);
}

void onSessionBroken(uint16_t ssnb) {
    for (RmSession &session : g_sessions) {
        if (session.inUse != 0 && session.ssnb == ssnb) {
            session = RmSession{};
        }
    }
}

void onSessionOpened(uint16_t ssnb) {
    send_app_apdu_to_proxy(ssnb, APDU_TAG_PROFILE_ENQ, nullptr, 0);
}

void onApdu(uint16_t ssnb, const ApduView &apdu) {
    switch (apdu.tag) {
    case APDU_TAG_PROFILE_ENQ:
        on_apdu_profile_enquiry(ssnb);
        break;
    case APDU_TAG_PROFILE_REPLY:
        on_apdu_profile_reply(ssnb, apdu.body, apdu.length);
        break;
    case APDU_TAG_PROFILE_CHANGED:
        on_apdu_profile_changed(ssnb);
        break;
    default:
        sm_trace_l4(TRACE_MOD_CI, "rm_on_message() - unknown apdu apduTag=0x%06X\r\n", apdu.tag);
        break;
    }
}

// The module's connection is gone: so are the resources it offered.
void onConnectionDeleted(uint8_t tcid) {
    bool cleared = false;
    for (ress_t &row : ress_table) {
        if (row.ressId != 0 && row.isLocal == 0 && row.tcid == tcid) {
            row = ress_t{};
            cleared = true;
        }
    }
    if (cleared) {
        sendProfileChangedToAll();
    }
}

ResourceHandlers handlers() {
    ResourceHandlers handlers{"rm_on_message", "Src\\modules\\ciresource\\rm", TRACE_MOD_CI};
    handlers.openRequest = onOpenRequest;
    handlers.opened = onSessionOpened;
    handlers.broken = onSessionBroken;
    handlers.apdu = onApdu;
    handlers.lengthError = "rm_on_message() - length error in apdu\r\n";
    handlers.connectionDeleted = onConnectionDeleted;
    return handlers;
}

} // namespace

namespace tavello::ciresource {

bool rmSessionConnection(uint16_t ssnb, uint8_t *tcid) {
    for (const RmSession &session : g_sessions) {
        if (session.inUse != 0 && session.ssnb == ssnb) {
            *tcid = session.tcid;
            return true;
        }
    }
    return false;
}

void sendProfileChanged(uint16_t ssnb) {
    send_app_apdu_to_proxy(ssnb, APDU_TAG_PROFILE_CHANGED, nullptr, 0);
}

void sendProfileChangedToAll() {
    for (const RmSession &session : g_sessions) {
        if (session.inUse != 0) {
            sendProfileChanged(session.ssnb);
        }
    }
}

void on_apdu_profile_enquiry(uint16_t ssnb) {
    uint32_t count = 0;
    for (const ress_t &row : ress_table) {
        count += row.ressId != 0 ? 1 : 0;
    }
    auto *reply = static_cast<uint8_t *>(SM_Malloc(count * 4));
    if (reply == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "on_apdu_profile_enquiry() - memory out\r\n");
        return;
    }
    uint8_t *next = reply;
    for (const ress_t &row : ress_table) {
        if (row.ressId != 0) {
            SM_WriteU32BE(next, row.ressId);
            next += 4;
        }
    }
    send_app_apdu_to_proxy(ssnb, APDU_TAG_PROFILE_REPLY, reply, count * 4);
    SM_Free(reply);
}

void on_apdu_profile_changed(uint16_t ssnb) {
    send_app_apdu_to_proxy(ssnb, APDU_TAG_PROFILE_ENQ, nullptr, 0);
}

} // namespace tavello::ciresource

extern "C" int rm_init(void) {
    for (RmSession &session : g_sessions) {
        session = RmSession{};
    }
    return 0;
}

extern "C" int rm_on_message(xmsg *msg) {
    static const ResourceHandlers resource = handlers();
    return dispatchResourceMessage(msg, resource, __LINE__);
}
