// The slot table of the PES filters. A search takes each slot's lock in
// turn from slot 0 and releases every slot that does not match, so no two
// slot locks are ever held at once.
#include "pes_slots.h"

namespace tavello::play {
namespace {

constexpr uint8_t kReservedMark = 255;

// The lookups return pointers into this array, so a slot's address stays good for the whole run,
// but its fields may be touched only while its lock is held.
PesInfo g_slots[PES_FILTER_SLOTS];

// Keeps the low 32 bits of an address to suit the 0x%x of the traces. On a 64-bit build the result
// identifies a slot in the log but can't be turned back into a pointer.
unsigned ForTrace(const void *address) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(address));
}

// The first slot for which match holds, its lock held; null when none does.
template <typename Match> PesInfo *FindAndLock(Match match) {
    // The caller must hold no slot lock: the walk waits without limit on each slot it reaches, the
    // caller's own included.
    for (PesInfo &slot : g_slots) {
        SM_WaitSemaphore(slot.lock, SM_WAIT_FOREVER);
        if (match(slot)) {
            return &slot;
        }
        SM_SignalSemaphore(slot.lock);
    }
    return nullptr;
}

} // namespace

bool CreatePesSlots() {
    for (PesInfo &slot : g_slots) {
        if (SM_CreateSemaphore(&slot.lock, "pesinfo", 1) != 0) {
            return false;
        }
        // Static storage starts at zero, and 0 is neither PES_NO_PID nor DEMUX_INVALID_HANDLE, so
        // the reset is needed before the first lookup.
        SM_WaitSemaphore(slot.lock, SM_WAIT_FOREVER);
        PES_PesInfoReset(&slot);
        SM_SignalSemaphore(slot.lock);
    }
    return true;
}

} // namespace tavello::play

extern "C" {

using namespace tavello::play;

PesInfo *PES_PesInfoGetAndLockById(uint16_t pid) {
    sm_trace_l10(kPesTraceModule, "PES_PesInfoGetAndLockById() - entry\r\n");
    // The used test keeps free slots out: they carry PES_NO_PID, so a request for PID 8191 would
    // otherwise match the first of them.
    PesInfo *info =
        FindAndLock([pid](const PesInfo &slot) { return slot.used != 0 && slot.pid == pid; });
    if (info == nullptr) {
        sm_trace_l4(kPesTraceModule, "PES_PesInfoGetAndLockById() - error open\r\n");
    }
    return info;
}

// A used slot whose filter is being stopped or opened holds DEMUX_INVALID_HANDLE, so a late packet
// with the old handle finds nothing. Searching for the invalid handle itself could match such a
// slot, which is why ReceivePesCallback refuses it first.
PesInfo *PES_PesInfoGetAndLockByHandle(int32_t handle) {
    sm_trace_l10(kPesTraceModule, "PES_PesInfoGetAndLockByHandle() - entry\r\n");
    PesInfo *info = FindAndLock(
        [handle](const PesInfo &slot) { return slot.used != 0 && slot.filterHandle == handle; });
    if (info == nullptr) {
        sm_trace_l4(kPesTraceModule, "PES_PesInfoGetAndLockByHandle() - error get table info\r\n");
    }
    return info;
}

// Testing and marking the slot happen under one hold of its lock, so two threads can't claim the
// same slot. Null means all eight are in use.
PesInfo *PES_PesInfoOpenAndLock(void) {
    sm_trace_l10(kPesTraceModule, "PES_PesInfoOpenAndLock() - entry\r\n");
    PesInfo *info = FindAndLock([](const PesInfo &slot) { return slot.used == 0; });
    if (info == nullptr) {
        sm_trace_l4(kPesTraceModule, "PES_PesInfoOpenAndLock() - error open\r\n");
        return nullptr;
    }
    // The reset clears used, so the mark has to come after it.
    PES_PesInfoReset(info);
    info->used = 1;
    return info;
}

void PES_PesInfoUnlock(PesInfo *info) {
    if (info != nullptr) {
        SM_SignalSemaphore(info->lock);
    }
}

// Leaves the lock alone, and forgets the filter handle without closing the filter;
// PES_ClosePesFilter therefore stops the filter first.
void PES_PesInfoReset(PesInfo *info) {
    sm_trace_l10(kPesTraceModule, "PES_PesInfoReset() - entry\r\n");
    info->used = 0;
    info->reserved = kReservedMark;
    info->pid = PES_NO_PID;
    info->dataType = 0;
    info->filterHandle = DEMUX_INVALID_HANDLE;
    info->callback = nullptr;
}

// A slot holding PID 0x100 keeps it when called with 0x200; it takes another PID only after a
// reset.
void PES_PesInfoSetPid(PesInfo *info, uint16_t pid) {
    sm_trace_l10(kPesTraceModule, "PES_PesInfoSetPid() - entry\r\n");
    // A slot's PID is written only while it holds none.
    if (info->pid == PES_NO_PID && info->pid != pid) {
        info->pid = pid;
        sm_trace_l6(kPesTraceModule, "PES_PesInfoSetPid()- set pid 0x%x, pesinfo 0x%x. \r\n", pid,
                    ForTrace(info));
    }
}

void PES_PesInfoSetType(PesInfo *info, uint32_t dataType) {
    sm_trace_l10(kPesTraceModule, "PES_PesInfoSetType() - entry\r\n");
    if (info->dataType != dataType) {
        info->dataType = dataType;
        sm_trace_l6(kPesTraceModule, "PES_PesInfoSetType()- set enPestype 0x%x, pesinfo 0x%x. \r\n",
                    dataType, ForTrace(info));
    }
}

// SetFilter copies this callback into its request, so it must be set before the filter is opened.
void PES_PesInfoSetCallback(PesInfo *info, Demux_FilterCallback callback) {
    sm_trace_l10(kPesTraceModule, "PES_PesInfoSetCallback() - entry\r\n");
    if (info->callback != callback) {
        info->callback = callback;
        sm_trace_l6(kPesTraceModule,
                    "PES_PesInfoSetCallback()- set callback 0x%x, table 0x%x. \r\n",
                    ForTrace(reinterpret_cast<const void *>(callback)), ForTrace(info));
    }
}

void PES_PesInfoSetFilterHandle(PesInfo *info, int32_t handle) {
    sm_trace_l10(kPesTraceModule, "PES_PesInfoSetFilterHandle() - entry\r\n");
    if (info->filterHandle != handle) {
        info->filterHandle = handle;
        sm_trace_l6(kPesTraceModule,
                    "PES_PesInfoSetFilterHandle()- set handle 0x%x, table 0x%x. \r\n",
                    static_cast<unsigned>(handle), ForTrace(info));
    }
}

} // extern "C"
