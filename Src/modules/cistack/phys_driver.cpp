// Low-level driver of the one module slot: module presence as the USB link
// reports it, module initialisation, and the bulk transfers of the link.
#include "physical.h"

#include "stick/link/usb_link.h"

#include "runtime/sm_semaphore.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <mutex>

namespace {

constexpr int kDriverSlotIndex = 0;
constexpr char kDriverSlotName[] = "dvbci_slot1";

// The slot state is written by "physical_read" and by "physical" (a write
// that finds the module gone), so it is atomic.
struct drv_slot_t {
    uint16_t slotId;
    uint32_t bufferSize;
    std::atomic<uint16_t> state{DRV_SLOT_IDLE};
    uint32_t departuresAtInit; // of the module that was initialised
};

// Module presence as the USB link reports it. The departures count every
// report of a gone stick, so that a stick reset that goes out and comes back
// between two looks of the reader still ends the old connection.
struct CamState {
    uint8_t status;
    uint32_t departures;
};

drv_slot_t g_drvSlot;
CamState g_cam;
SM_SEM g_camLock; // "sm_phy"

CamState camState() {
    SM_WaitSemaphore(g_camLock, SM_WAIT_FOREVER);
    const CamState state = g_cam;
    SM_SignalSemaphore(g_camLock);
    return state;
}

bool modulePresent() {
    return PHYS_Detect(kDriverSlotIndex) == 0;
}

bool initialisedModulePresent() {
    const CamState state = camState();
    return state.status != 0 && state.departures == g_drvSlot.departuresAtInit;
}

bool waitCardReady() {
    const CamState state = camState();
    g_drvSlot.departuresAtInit = state.departures;
    if (state.status == 0) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYS_WaitCardReady() - card detect failed,drvslotIndex=%d\r\n",
                    kDriverSlotIndex);
        return false;
    }
    sm_trace_l8(TRACE_MOD_PHYS, "PHYS_WaitCardReady() - [t%lu]card is ready\r\n",
                (unsigned long)SM_GetTickCount());
    return true;
}

// No bytes are exchanged for this: the stick's firmware carries the link, so
// the host's buffer size is the negotiated one.
bool initModule(uint32_t hostBufferSize) {
    g_drvSlot.state = DRV_SLOT_NOT_READY;
    if (!waitCardReady()) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYS_InitModule() - card insert failed,drvslotIndex=%d\r\n",
                    kDriverSlotIndex);
        g_drvSlot.state = DRV_SLOT_IDLE;
        return false;
    }
    SM_Sleep(PHYS_CARD_SETTLE_MS);
    sm_trace_l8(TRACE_MOD_PHYS, "PHYS_InitModule() - begin buffer negociation...\r\n");
    g_drvSlot.bufferSize = hostBufferSize;
    sm_trace_l8(TRACE_MOD_PHYS, "PHYS_InitModule() - [t%lu]buffer size=%d\r\n",
                (unsigned long)SM_GetTickCount(), (int)g_drvSlot.bufferSize);
    return true;
}

// One SPDU from the module. Failed reads are repeated while the module is
// present; a read that times out therefore repeats every 5 s.
bool receiveData(uint8_t *buffer, uint32_t *length) {
    if (!modulePresent() || g_drvSlot.state == DRV_SLOT_IDLE) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYS_RecvData() - slot state is idle\r\n");
        return false;
    }
    const uint32_t capacity = *length;
    while (initialisedModulePresent()) {
        *length = capacity;
        const int rc = Ucam_BulkReadCi(buffer, length, PHYS_READ_TIMEOUT_MS);
        if (rc >= 0) {
            *length = (uint32_t)rc;
            return true;
        }
        sm_trace_l8(TRACE_MOD_PHYS, "PHYS_RecvData() - return error again, rc = %d\r\n", rc);
    }
    sm_trace_l4(TRACE_MOD_PHYS, "PHYS_RecvData() - card detect failed\r\n");
    return false;
}

int sendData(const uint8_t *bytes, uint32_t length) {
    if (!modulePresent()) {
        g_drvSlot.state = DRV_SLOT_NOT_READY;
        return 1;
    }
    if (g_drvSlot.state == DRV_SLOT_IDLE) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYS_SendData() - state is idle\r\n");
        return 1;
    }
    if (Ucam_BulkWriteCi(bytes, length, PHYS_WRITE_TIMEOUT_MS) < 0) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYS_SendData() - write cmd err, CAM maybe extracted\r\n");
        return 1;
    }
    return 0;
}

void moduleEvent(xmsg *msg, uint8_t type, uint32_t length) {
    msg->type = type;
    msg->m_bd.module_event.slotId = g_drvSlot.slotId;
    msg->m_bd.module_event.length = length;
}

bool readCycle(xmsg *msg) {
    if (g_drvSlot.state == DRV_SLOT_READY) {
        uint32_t length = g_drvSlot.bufferSize;
        if (receiveData(msg->m_bd.module_event.data, &length)) {
            moduleEvent(msg, PH_DATA, length);
            sm_trace_hexdump(TRACE_MOD_PHYS, 8, msg->m_bd.module_event.data, length,
                             "PHYS_DRVRead() - recv data[slotId=%d]:", g_drvSlot.slotId);
            return true;
        }
        sm_trace_l4(TRACE_MOD_PHYS, "PHYS_DRVRead() - is receive data ERR_SEACH\r\n");
        g_drvSlot.state = DRV_SLOT_NOT_READY;
        moduleEvent(msg, PH_EXTRACT, 0);
        return false;
    }
    if (!initModule(PHYS_HOST_BUFFER_SIZE)) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYS_DRVRead() - initModule error,rc=%d\r\n", -1);
        return false;
    }
    sm_trace_l8(TRACE_MOD_PHYS, "PHYS_DRVRead() - initModule OK\r\n");
    moduleEvent(msg, PH_INSERT, g_drvSlot.bufferSize);
    msg->m_bd.module_event.status = 1;
    g_drvSlot.state = DRV_SLOT_READY;
    return true;
}

} // namespace

extern "C" void PHYS_DRVListen(void) {
    static std::once_flag listening;
    std::call_once(listening, [] {
        SM_CreateSemaphore(&g_camLock, "sm_phy", 1);
        Ucam_SetStickStateCallback(PHYS_CamDetectCallback);
    });
}

extern "C" int PHYS_DRVOpen(void) {
    g_drvSlot.state = DRV_SLOT_IDLE;
    g_drvSlot.slotId = PHYS_SLOT_ID;
    sm_trace_l8(TRACE_MOD_PHYS,
                "PHYS_DRVOpen() - Open PHYSICAL low level driver for %d(%s) slot success.\r\n",
                PHYS_SLOT_ID, kDriverSlotName);
    PHYS_DRVListen();
    return 1;
}

extern "C" void PHYS_DRVClose(void) {
    sm_trace_l8(TRACE_MOD_PHYS, "PHYS_DRVClose() - close slot id=%d\r\n", g_drvSlot.slotId);
    g_drvSlot.slotId = 0;
}

extern "C" void PHYS_CamDetectCallback(uint8_t status) {
    SM_WaitSemaphore(g_camLock, SM_WAIT_FOREVER);
    g_cam.status = status;
    if (status == 0) {
        ++g_cam.departures;
    }
    SM_SignalSemaphore(g_camLock);
    sm_trace_l8(TRACE_MOD_PHYS, "PHYS_CamDetectCallback() - status is %d\r\n", status);
}

extern "C" int PHYS_Detect(int) {
    if (camState().status == 0) {
        sm_trace_l8(TRACE_MOD_PHYS, "PHYS_Detect() - card out\r\n");
        return 1;
    }
    return 0;
}

extern "C" int PHYS_DRVRead(xmsg *msg) {
    if (!readCycle(msg)) {
        SM_Sleep(PHYS_RETRY_PAUSE_MS);
    }
    return 1;
}

extern "C" int PHYS_DRVWrite(uint16_t slotId, const uint8_t *bytes, uint32_t length) {
    if (slotId == 0 || slotId != g_drvSlot.slotId) {
        sm_trace_l4(TRACE_MOD_PHYS, "PHYS_DRVWrite() - slot %d not exits\r\n", slotId);
        return -1;
    }
    sm_trace_hexdump(TRACE_MOD_PHYS, 8, bytes, length, "PHYS_DRVWrite() - send data:");
    return sendData(bytes, length);
}
