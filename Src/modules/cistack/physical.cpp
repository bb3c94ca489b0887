// State machine of the physical layer: turns module events into connection
// messages and SPDUs for the session layer, and writes the session layer's
// SPDUs to the module.
#include "physical.h"

#include "runtime/sm_trace.h"

#include <cstring>

namespace {

// Tracks the connection of the single module slot and passes traffic between the module and the
// session task. PHYSICAL_State picks a handler by message type: module events become messages to
// the session task, and an SPDU from that task goes to PHYS_DRVWrite. The slot entry has no lock
// of its own, so the two tasks call PHYSICAL_State under phys_lock. PHYSICAL_Init must succeed
// first, because it allocates the read buffer and creates that lock.
struct phys_slot_t {
    uint16_t slotId; // 0 when free
    uint8_t state;
};

phys_slot_t g_physSlot = {0, PHY_NOT_USED};
// Owned here from PHYSICAL_Init to PHYSICAL_End; the reading task only borrows it through
// physicalReadBuffer.
uint8_t *g_readBuffer;

// Stamps sender and receiver into the message, then reports true only if ITC_SendXmsg returned 1.
// On false the caller still has to clean up whatever it attached.
bool sendToSession(xmsg &msg) {
    msg.sndrcver = ITC_SNDRCVER(PHYS_TASK, SESS_TASK);
    return ITC_SendXmsg(&msg) == 1;
}

bool sendConnection(uint8_t type, uint16_t slotId) {
    xmsg msg{};
    msg.type = type;
    msg.m_bd.connection.tcid = (uint8_t)slotId;
    return sendToSession(msg);
}

void freeSlot() {
    g_physSlot = {0, PHY_NOT_USED};
}

// The claimed entry with that slot id, or null.
phys_slot_t *claimedSlot(uint16_t slotId) {
    return g_physSlot.state != PHY_NOT_USED && g_physSlot.slotId == slotId ? &g_physSlot : nullptr;
}

void ignoreEvent(const phys_slot_t &slot, uint8_t event) {
    if (slot.state == PHY_CONNECTED) {
        sm_trace_l6(TRACE_MOD_PHYS,
                    "PHYSICAL_Connected() - ignore event %d received in %d state\r\n", event,
                    slot.state);
    } else {
        sm_trace_l6(TRACE_MOD_PHYS, "PHYSICAL_Idle() - ignore event %d received in %d state\r\n",
                    event, slot.state);
    }
}

// Claims the slot and announces the connection to the session task. An insert that arrives while
// the slot is claimed is refused and leaves the existing connection as it was.
void onInsert(const xmsg &msg) {
    const uint16_t slotId = msg.m_bd.module_event.slotId;
    if (g_physSlot.state != PHY_NOT_USED) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYSICAL_Insert() - can't get new instance or module "
                                    "already connected\r\n");
        return;
    }
    g_physSlot = {slotId, PHY_CONNECTED}; // claimed (PHY_IDLE) and connected at once
    if (!sendConnection(SS_TC_CREATED, slotId)) {
        sm_trace_l4(TRACE_MOD_PHYS,
                    "PHYSICAL_Idle() - Can't send the SS_TC_CREATED for %d slot to SESS Task\r\n",
                    slotId);
        // The session task never heard of this connection, so the claim is undone; otherwise the
        // slot would stay taken and later inserts would be refused.
        freeSlot();
    }
}

// Forwards one block read from the module as an SPDU. Data for a slot that isn't claimed is
// dropped silently.
void onData(const xmsg &msg) {
    const itc_module_event_t &event = msg.m_bd.module_event;
    phys_slot_t *slot = claimedSlot(event.slotId);
    if (slot == nullptr) {
        return;
    }
    if (slot->state != PHY_CONNECTED) {
        ignoreEvent(*slot, msg.type);
        return;
    }
    // The event data lies in the shared read buffer, which the next read overwrites, so the
    // session task gets its own copy.
    auto *copy = static_cast<uint8_t *>(ITC_DynAlloc(event.length));
    if (copy == nullptr) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYSICAL_Connected() - no buffer for %lu bytes, dropped\r\n",
                    (unsigned long)event.length);
        return;
    }
    std::memcpy(copy, event.data, event.length);
    xmsg spdu{};
    spdu.type = SPDU;
    spdu.m_bd.spdu.tcid = (uint8_t)slot->slotId;
    spdu.m_bd.spdu.pbSpdu = copy;
    spdu.m_bd.spdu.length = event.length;
    if (!sendToSession(spdu)) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYSICAL_Connected() - Can't send the SPDU to SESS Task\r\n");
        // Only a failed send frees the copy here; after a successful one the pointer travels with
        // the message.
        ITC_DynFree(copy);
    }
}

void onExtract(const xmsg &msg) {
    phys_slot_t *slot = claimedSlot(msg.m_bd.module_event.slotId);
    if (slot == nullptr) {
        return;
    }
    if (slot->state == PHY_CONNECTED) {
        if (sendConnection(SS_TC_DELETED, slot->slotId)) {
            slot->state = PHY_IDLE;
        } else {
            sm_trace_l4(TRACE_MOD_PHYS,
                        "PHYSICAL_Connected() - Can't send the SS_TC_DELETED for %d slot\r\n",
                        slot->slotId);
        }
    }
    // The slot is released even when the session task could not be told, so that a later insert
    // can claim it.
    freeSlot();
}

// The tcid doubles as the slot id, so an SPDU for connection 1 is written to slot 1. A failed
// write is only traced; the connection stays up until an extract event arrives.
void onSpdu(const xmsg &msg) {
    phys_slot_t *slot = claimedSlot(msg.m_bd.spdu.tcid);
    if (slot == nullptr) {
        sm_trace_l6(TRACE_MOD_PHYS, "PHYSICAL_State() - no connection %d, SPDU dropped\r\n",
                    msg.m_bd.spdu.tcid);
        return;
    }
    if (slot->state != PHY_CONNECTED) {
        ignoreEvent(*slot, msg.type);
        return;
    }
    if (PHYS_DRVWrite(slot->slotId, msg.m_bd.spdu.pbSpdu, msg.m_bd.spdu.length) != 0) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYSICAL_Connected() - Can't write the SPDU | slotId: %d \r\n",
                    slot->slotId);
    }
}

} // namespace

namespace tavello::cistack {

uint8_t *physicalReadBuffer() {
    return g_readBuffer;
}

} // namespace tavello::cistack

extern "C" int PHYSICAL_Init(void) {
    ITC_Init(PHYS_TASK);
    if (PHYS_DRVOpen() != 1) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYSICAL_Init() - phys drvopen failed\r\n");
        return 0;
    }
    // Starts from a free slot, so the first insert event can claim it.
    freeSlot();
    g_readBuffer = static_cast<uint8_t *>(ITC_DynAlloc(PHYS_HOST_BUFFER_SIZE));
    if (g_readBuffer == nullptr) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYSICAL_Init() - alloc mem(%d) failed\r\n",
                    PHYS_HOST_BUFFER_SIZE);
        return 0;
    }
    tavello::cistack::createPhysLock();
    return 1;
}

extern "C" void PHYSICAL_End(void) {
    ITC_DynFree(g_readBuffer);
    g_readBuffer = nullptr;
    PHYS_DRVClose();
    ITC_End();
}

extern "C" void PHYSICAL_State(xmsg *msg) {
    switch (msg->type) {
    case PH_INSERT:
        onInsert(*msg);
        break;
    case PH_DATA:
        onData(*msg);
        break;
    case PH_EXTRACT:
        onExtract(*msg);
        break;
    case SPDU:
        onSpdu(*msg);
        break;
    default:
        sm_trace_l4(TRACE_MOD_PHYS, "PHYSICAL_State() - Unknown message 0x%02X\r\n", msg->type);
        break;
    }
    // Runs for every message, unknown types included, so the handlers must not release the message
    // themselves.
    FreeXmsg(msg);
}
