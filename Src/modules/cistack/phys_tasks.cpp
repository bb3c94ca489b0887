// The tasks "physical" (writes the session layer's SPDUs) and
// "physical_read" (polls and reads the module). Both run the one state
// machine under phys_lock.
#include "physical.h"

#include "runtime/sm_semaphore.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"

#include <atomic>

namespace {

SM_SEM g_physLock;
// Set by "physical" before each wait; "physical_read" starts reading once it
// is set, so no USB call comes before the driver is open.
std::atomic<bool> g_physReady{false};

void runStateMachine(xmsg *msg) {
    SM_WaitSemaphore(g_physLock, SM_WAIT_FOREVER);
    PHYSICAL_State(msg);
    SM_SignalSemaphore(g_physLock);
}

} // namespace

namespace tavello::cistack {

void createPhysLock() {
    SM_CreateSemaphore(&g_physLock, "phys_lock", 1);
}

} // namespace tavello::cistack

extern "C" void physical(void *) {
    if (PHYSICAL_Init() != 1) {
        sm_trace_l4(TRACE_MOD_PHYS, "physical() - physical init failed\r\n");
        PHYSICAL_End();
        return;
    }
    for (;;) {
        g_physReady.store(true);
        xmsg msg;
        ITC_RecvXmsg(&msg, ITC_WAIT_FOREVER);
        if (msg.type == 0) {
            continue;
        }
        if (msg.type == XMG_EXIT) {
            sm_trace_l2(TRACE_MOD_PHYS, "physical() - receive XMG_EXIT\r\n");
            continue;
        }
        runStateMachine(&msg);
    }
}

extern "C" void physical_read(void *) {
    while (!g_physReady.load()) {
        sm_trace_l8(TRACE_MOD_PHYS, "physical_read() - waiting ....\r\n");
        SM_Sleep(PHYS_READY_POLL_MS);
    }
    for (;;) {
        xmsg msg{};
        msg.m_bd.module_event.data = tavello::cistack::physicalReadBuffer();
        PHYS_DRVRead(&msg);
        if (msg.type != 0) {
            runStateMachine(&msg);
        }
    }
}
