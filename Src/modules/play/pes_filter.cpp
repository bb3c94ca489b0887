// Starting and stopping the demultiplexer's PES filters for the slots. The
// demultiplexer is always called without the slot's lock, so a packet that
// arrives meanwhile can still find its slot.
#include "pes_filter.h"

#include "pes_slots.h"

namespace tavello::play {
namespace {

// Stops the slot's filter; the slot is held on entry and on return.
void StopFilter(PesInfo *info) {
    int32_t handle = info->filterHandle;
    PES_PesInfoSetFilterHandle(info, DEMUX_INVALID_HANDLE);
    PES_PesInfoUnlock(info);
    if (handle != DEMUX_INVALID_HANDLE) {
        Filter_ClosePesFilter(handle);
    }
    SM_WaitSemaphore(info->lock, SM_WAIT_FOREVER);
}

// Opens the demultiplexer's filter for the slot's PID and keeps its handle;
// the slot is held on entry and on return.
void SetFilter(PesInfo *info) {
    Demux_PesFilterRequest request{info->pid, 0, info->callback};
    PES_PesInfoUnlock(info);
    int32_t handle = DEMUX_INVALID_HANDLE;
    if (Filter_OpenPesFilter(&request, &handle) != 0) {
        sm_trace_l4(kPesTraceModule, "PES_SetPesFilter() - fail to open filter, pid 0x%x\r\n",
                    request.pid);
        handle = DEMUX_INVALID_HANDLE;
    }
    SM_WaitSemaphore(info->lock, SM_WAIT_FOREVER);
    PES_PesInfoSetFilterHandle(info, handle);
}

} // namespace
} // namespace tavello::play

extern "C" {

using namespace tavello::play;

int PES_StartPesFilter(uint16_t pid, uint32_t dataType) {
    sm_trace_l10(kPesTraceModule, "PES_StartPesFilter() - entry, pid 0x%x\r\n", pid);
    PesInfo *info = PES_PesInfoGetAndLockById(pid);
    if (info != nullptr) {
        StopFilter(info);
    } else {
        info = PES_PesInfoOpenAndLock();
        if (info == nullptr) {
            return 0;
        }
        PES_PesInfoSetPid(info, pid);
        PES_PesInfoSetType(info, dataType);
        PES_PesInfoSetCallback(info, ReceivePesCallback);
    }
    SetFilter(info);
    PES_PesInfoUnlock(info);
    sm_trace_l10(kPesTraceModule, "PES_StartPesFilter() - return\r\n");
    return 0;
}

int PES_ClosePesFilter(uint16_t pid) {
    sm_trace_l10(kPesTraceModule, "PES_ClosePesFilter() - entry, pid 0x%x\r\n", pid);
    PesInfo *info = PES_PesInfoGetAndLockById(pid);
    if (info != nullptr) {
        StopFilter(info);
        PES_PesInfoReset(info);
        PES_PesInfoUnlock(info);
    }
    sm_trace_l10(kPesTraceModule, "PES_ClosePesFilter() - return\r\n");
    return 0;
}

} // extern "C"
