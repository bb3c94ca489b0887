// The module's profile_reply: the resources it offers go into the proxy's
// resource table as module rows, so that the proxy routes sessions to them.
#include "app_proxy.h"
#include "rm_sessions.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

namespace {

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

} // namespace

namespace tavello::ciresource {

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
    if (!rmSessionConnection(ssnb, &tcid)) {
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

} // namespace tavello::ciresource
