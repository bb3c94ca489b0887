// The resource manager's sessions and message handling: it answers the
// module's profile enquiries with the resource table, and the module's
// profile_reply puts the resources it offers into that table as module rows,
// so that the proxy routes sessions to them. All of it runs on the task "rm".
#include "rm_resource.h"

#include "app_proxy.h"
#include "resource_messages.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"

#include <vector>

namespace {

using namespace tavello::ciresource;

struct RmSession {
    uint8_t tcid; // the module's connection
};

using RmSessions = SessionTable<RmSession, RM_MAX_SESSIONS>;
RmSessions g_sessions;

// The module connection of the session with that number; false when there
// is none.
bool sessionConnection(uint16_t ssnb, uint8_t *tcid) {
    RmSessions::Locked sessions = g_sessions.lock();
    const RmSession *session = sessions.find(ssnb);
    if (session == nullptr) {
        return false;
    }
    *tcid = session->tcid;
    return true;
}

void sendProfileChanged(uint16_t ssnb) {
    send_app_apdu_to_proxy(ssnb, APDU_TAG_PROFILE_CHANGED, nullptr, 0);
}

// profile_changed on every session of the resource manager.
void sendProfileChangedToAll() {
    std::vector<uint16_t> open;
    g_sessions.lock().forEach([&](uint16_t ssnb, RmSession &) { open.push_back(ssnb); });
    for (uint16_t ssnb : open) {
        sendProfileChanged(ssnb);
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

// The module's profile_reply.

constexpr uint32_t kClassMask = 0x3FFF0000u;
constexpr int kNoRow = -1;

bool isPrivate(uint32_t ressId) {
    return (ressId & RESS_ID_PRIVATE_MASK) == RESS_ID_PRIVATE_MASK;
}

// The host serves these classes itself, whatever version a module offers:
// resource manager, application information, CA support, date-time, MMI.
bool isHostOnlyClass(uint32_t ressId) {
    switch ((ressId & kClassMask) >> 16) {
    case 0x0001:
    case 0x0002:
    case 0x0003:
    case 0x0024:
    case 0x0040:
        return true;
    default:
        return false;
    }
}

int firstEmptyRow() {
    for (int row = 0; row < RESS_TABLE_ROWS; ++row) {
        if (ress_table[row].ressId == 0) {
            return row;
        }
    }
    return kNoRow;
}

// The first public row of the same class and type in a lower version.
int firstOlderRow(uint32_t ressId) {
    for (int row = 0; row < RESS_TABLE_ROWS; ++row) {
        const uint32_t held = ress_table[row].ressId;
        if (held != 0 && !isPrivate(held) &&
            (held & RESS_ID_CLASS_TYPE_MASK) == (ressId & RESS_ID_CLASS_TYPE_MASK) &&
            (held & RESS_ID_VERSION_MASK) < (ressId & RESS_ID_VERSION_MASK)) {
            return row;
        }
    }
    return kNoRow;
}

void storeModuleRow(int row, uint32_t ressId, uint8_t tcid) {
    ress_table[row] = ress_t{ressId, 0, nullptr, tcid};
}

enum class Walk { Done, TableFullPrivate };

// Stores the identifiers; sets changed when a row was written.
Walk storeOfferedResources(const uint8_t *body, uint32_t length, uint8_t tcid, bool &changed) {
    for (uint32_t offset = 0; offset < length; offset += 4) {
        const uint32_t ressId = SM_ReadU32BE(body + offset);
        if (isPrivate(ressId)) {
            const int row = firstEmptyRow();
            if (row == kNoRow) {
                sm_trace_l4(TRACE_MOD_CI, "on_apdu_profile_reply() - resource table full\r\n");
                return Walk::TableFullPrivate;
            }
            storeModuleRow(row, ressId, tcid);
            changed = true;
        } else if (!isHostOnlyClass(ressId)) {
            int row = firstOlderRow(ressId);
            if (row == kNoRow) {
                row = firstEmptyRow();
            }
            if (row == kNoRow) {
                sm_trace_l4(TRACE_MOD_CI, "on_apdu_profile_reply() - ress table full\r\n");
                break;
            }
            storeModuleRow(row, ressId, tcid);
            changed = true;
        }
    }
    return Walk::Done;
}

void on_apdu_profile_reply(uint16_t ssnb, const uint8_t *body, uint32_t length) {
    if (body == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "on_apdu_profile_reply() - invalid parameter\r\n");
        return;
    }
    if (length % 4 != 0) {
        sm_trace_l4(TRACE_MOD_CI, "on_apdu_profile_reply() - invalid length=%d\r\n",
                    static_cast<int>(length));
        return;
    }
    uint8_t tcid = 0;
    if (!sessionConnection(ssnb, &tcid)) {
        sm_trace_l4(TRACE_MOD_CI, "on_apdu_profile_reply() - not found ssnb=%d\r\n", ssnb);
        return;
    }
    bool changed = false;
    if (storeOfferedResources(body, length, tcid, changed) == Walk::TableFullPrivate) {
        return;
    }
    if (changed) {
        sendProfileChangedToAll();
    } else {
        sendProfileChanged(ssnb);
    }
}

// The session messages.

void onOpenRequest(const itc_session_request_t &request) {
    openSession(g_sessions, request, RmSession{request.tcid});
}

void onSessionBroken(uint16_t ssnb) {
    g_sessions.lock().free(ssnb);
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

extern "C" int rm_init(void) {
    g_sessions.lock().clear();
    return 0;
}

extern "C" int rm_on_message(xmsg *msg) {
    static const ResourceHandlers resource = handlers();
    return dispatchResourceMessage(msg, resource, __LINE__);
}
