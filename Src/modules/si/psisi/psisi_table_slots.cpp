/*
 * Keeps the table slots in a static array beside a parallel array of mutexes; callers reach a live
 * slot through a LockedSlot that holds its mutex. A table's life runs from openSlot, which
 * reserves a timer and marks the slot, through openSectionFilter, which adds filter handles, to
 * closeSlot, which gives both back. The look-ups all scan through findSlot, so a thread must not
 * hold a slot when it starts one: the mutexes are not recursive. Filter calls run with the slot
 * unlocked, and the generation number then tells whether the slot was reset meanwhile.
 */
#include "psisi_table_slots.h"

#include "runtime/apptimer.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstring>

namespace tavello::psisi {
namespace {

bool hasSection(const SectionState &state, uint8_t number) {
    return (state.received[number / 8] & (1u << (number % 8))) != 0;
}

PSISI_TableInfo g_slots[PSISI_TABLE_SLOTS];
std::mutex g_slotLocks[PSISI_TABLE_SLOTS];

// The generation is carried over the wipe and raised by one, so a reset stays visible to a thread
// that had let go of the lock. The markers are set by hand because zero is not "none" here: pid 0,
// for example, is PSISI_PID_PAT.
void resetSlot(PSISI_TableInfo &slot) {
    const uint32_t generation = slot.generation + 1;
    slot = PSISI_TableInfo{};
    slot.timerId = TIMER_INVALID_ID;
    slot.pid = PSISI_PID_NONE;
    std::fill(std::begin(slot.handles), std::end(slot.handles), DEMUX_INVALID_HANDLE);
    slot.generation = generation;
}

// Slots not in use are never matched; a slot is reset when it is taken.
template <typename Match> LockedSlot findSlot(Match match) {
    for (uint32_t index = 0; index < PSISI_TABLE_SLOTS; ++index) {
        LockedSlot slot(index);
        if (slot->inUse != 0 && match(*slot)) {
            return slot;
        }
    }
    return LockedSlot();
}

bool storeHandle(PSISI_TableInfo &slot, int32_t handle) {
    for (int32_t &place : slot.handles) {
        if (place == DEMUX_INVALID_HANDLE) {
            place = handle;
            return true;
        }
    }
    return false;
}

} // namespace

// Call this before isRepeatedSection: going from version 3 to 4 clears the bits, so section 0 of
// version 4 counts as new. lastSectionNumber is left as it was and has to be set separately.
void takeVersion(SectionState &state, uint8_t version) {
    if (state.version != version) {
        state.version = version;
        std::memset(state.received, 0, sizeof(state.received));
    }
}

void setLastSectionNumber(SectionState &state, uint8_t last) {
    state.lastSectionNumber = last;
}

bool isRepeatedSection(SectionState &state, uint8_t sectionNumber) {
    if (hasSection(state, sectionNumber)) {
        return true;
    }
    // Section 10, for example, sets bit 2 of byte 1, the mask 0x04.
    state.received[sectionNumber / 8] |= static_cast<uint8_t>(1u << (sectionNumber % 8));
    return false;
}

bool hasAllSections(const SectionState &state) {
    // The counter is wider than the section number on purpose: with lastSectionNumber 255 a
    // uint8_t would wrap to 0 and the loop would not end.
    for (uint32_t number = 0; number <= state.lastSectionNumber; ++number) {
        if (!hasSection(state, static_cast<uint8_t>(number))) {
            return false;
        }
    }
    return true;
}

// The index must be below PSISI_TABLE_SLOTS. The constructor blocks until the slot's mutex is
// free.
LockedSlot::LockedSlot(uint32_t index) : index_(index), lock_(g_slotLocks[index]) {}

// Test the LockedSlot with its bool operator first: an empty one has index 32, one past the end of
// the array.
PSISI_TableInfo *LockedSlot::operator->() const {
    return &g_slots[index_];
}

LockedSlot findSlotByPair(uint16_t pid, uint16_t tableId) {
    return findSlot([&](const PSISI_TableInfo &slot) {
        return slot.pid == pid && slot.state.tableId == tableId;
    });
}

LockedSlot lockSlotByPair(uint16_t pid, uint16_t tableId) {
    LockedSlot slot = findSlotByPair(pid, tableId);
    if (!slot) {
        sm_trace_l4(TRACE_MOD_PSISI,
                    "PSISI_TableInfoGetAndLockById() - error open, table pid is 0x%x, table id is "
                    "0x%x.\r\n",
                    pid, tableId);
    }
    return slot;
}

// The handle must be a real one, since DEMUX_INVALID_HANDLE would match the first slot in use that
// has a free place.
LockedSlot lockSlotByHandle(int32_t handle) {
    LockedSlot slot = findSlot([&](const PSISI_TableInfo &candidate) {
        return std::find(std::begin(candidate.handles), std::end(candidate.handles), handle) !=
               std::end(candidate.handles);
    });
    if (!slot) {
        sm_trace_l4(TRACE_MOD_PSISI,
                    "PSISI_TableInfoGetAndLockByHandle() - error get table info, filter 0x%x\r\n",
                    static_cast<unsigned>(handle));
    }
    return slot;
}

LockedSlot lockSlotByTimer(uint32_t timerId) {
    return findSlot([&](const PSISI_TableInfo &slot) { return slot.timerId == timerId; });
}

LockedSlot openSlot() {
    for (uint32_t index = 0; index < PSISI_TABLE_SLOTS; ++index) {
        LockedSlot slot(index);
        if (slot->inUse != 0) {
            continue;
        }
        // The timer is reserved before the slot is touched, so a failure leaves the slot free and
        // unchanged. Testing and setting inUse under one lock keeps two callers from taking the
        // same slot.
        const uint32_t timerId = TIMER_OpenAppTimer();
        if (timerId == TIMER_INVALID_ID) {
            sm_trace_l4(TRACE_MOD_PSISI, "PSISI_TableOpenAndLock() - faile to open timer .\r\n");
            return LockedSlot();
        }
        resetSlot(*slot);
        slot->timerId = static_cast<uint8_t>(timerId);
        slot->inUse = 1;
        return slot;
    }
    sm_trace_l4(TRACE_MOD_PSISI, "PSISI_TableOpenAndLock() - error open\r\n");
    return LockedSlot();
}

bool openSectionFilter(LockedSlot &slot, const uint16_t *filters, uint8_t count, uint8_t crc) {
    if (!slot || filters == nullptr || count == 0) {
        sm_trace_l4(TRACE_MOD_PSISI, "PSISI_SetTableFilter()- invalid parameters. \r\n");
        return false;
    }
    // Pid and callback are copied while the lock is held, because the slot may change hands once
    // it is unlocked.
    const Demux_SectionFilterRequest request{slot->pid, count, crc, filters, slot->callback};
    const uint32_t generation = slot->generation;
    int32_t handle = DEMUX_INVALID_HANDLE;
    slot.unlock();
    Filter_OpenSectionFilter(&request, &handle);
    slot.lock();
    if (handle == DEMUX_INVALID_HANDLE) {
        return false;
    }
    // If the table is closed and the slot reopened during the call, generation 5 becomes 6 and
    // then 7, so the new handle is not stored in another table's slot.
    if (slot->generation == generation && storeHandle(*slot, handle)) {
        return true;
    }
    // A filter that no slot knows would deliver sections for good.
    sm_trace_l4(TRACE_MOD_PSISI, "PSISI_SetTableFilter() - no place for filter 0x%x, closed.\r\n",
                static_cast<unsigned>(handle));
    slot.unlock();
    Filter_CloseSectionFilter(handle, request.pid);
    slot.lock();
    return false;
}

void stopFilters(LockedSlot &slot) {
    int32_t handles[PSISI_FILTERS_PER_TABLE];
    std::copy(std::begin(slot->handles), std::end(slot->handles), handles);
    // The handles are cleared before the lock is released, so no other thread finds the table by
    // them or closes them a second time.
    std::fill(std::begin(slot->handles), std::end(slot->handles), DEMUX_INVALID_HANDLE);
    const uint16_t pid = slot->pid;
    slot.unlock();
    for (int32_t handle : handles) {
        if (handle != DEMUX_INVALID_HANDLE) {
            Filter_CloseSectionFilter(handle, pid);
        }
    }
    slot.lock();
}

void dropTimer(PSISI_TableInfo &slot) {
    if (slot.timerId != TIMER_INVALID_ID) {
        TIMER_CloseAppTimer(slot.timerId);
    }
    slot.timerId = TIMER_INVALID_ID;
    slot.timeoutMs = 0;
}

// The reset comes last because it wipes the handles and the timer id that the two steps before it
// need. It also clears inUse, which frees the slot.
void closeSlot(LockedSlot &slot) {
    stopFilters(slot);
    dropTimer(*slot);
    resetSlot(*slot);
}

// The copy is made under the slot's lock but may be out of date once this returns. On false, *copy
// is untouched.
bool snapshotTable(uint16_t pid, uint16_t tableId, PSISI_TableInfo *copy) {
    LockedSlot slot = findSlotByPair(pid, tableId);
    if (!slot) {
        return false;
    }
    *copy = *slot;
    return true;
}

} // namespace tavello::psisi
