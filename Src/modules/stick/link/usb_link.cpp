// Start of the USB link and its registrations, the task "usbEvent" and the
// TS reader thread.
#include "stick/link/usb_link.h"

#include "usb_link_state.h"

using tavello::stick::usbLink;

namespace tavello::stick {

UsbLinkState &usbLink() {
    static UsbLinkState &state = *new UsbLinkState;
    return state;
}

} // namespace tavello::stick

extern "C" {

int Ucam_Start(void) {
    using namespace tavello::stick;
    SM_CreateSemaphore(&usbLink().resetRequest, "usbReset", 0);
    OSAL_CloseThreadHandle(OSAL_CreateThread(0, UsbMonitor_Thread, nullptr, 1, nullptr));
    OSAL_CloseThreadHandle(OSAL_CreateTimeCriticalThread(0, UsbTsRead_Thread, nullptr, 1, nullptr));
    usbLink().eventTaskId = SM_CreateTask("usbEvent", UsbEvent_Task, nullptr, 0, 0, 0, QUEUE_WAIT,
                                          sizeof(SM_TaskMsg), kUsbEventSlots, 1, kUsbEventAid);
    return 0;
}

void Ucam_SetStickStateCallback(Ucam_StickStateCallback callback) {
    std::lock_guard<std::mutex> guard(usbLink().reportLock);
    usbLink().stateCallback = callback;
    const uint8_t reported = usbLink().lastReportedState.load();
    if (callback != nullptr && reported != UCAM_STICK_UNKNOWN) {
        callback(reported);
    }
}

Ucam_TsCallback Ucam_SetTsCallback(Ucam_TsCallback callback) {
    if (callback == nullptr) {
        return usbLink().tsCallback.load();
    }
    return usbLink().tsCallback.exchange(callback);
}

} // extern "C"

// The task "usbEvent": checks the stick on each device-change notice and
// resets it after a resume.
namespace {

constexpr uint32_t kResumeSettleMs = 3000;
constexpr uint32_t kPauseBetweenMessagesMs = 100;

void resetAfterResume() {
    OSAL_DebugPrint("[nativeEvent]sleep... time:%ld\n", static_cast<long>(SM_GetTickCount()));
    SM_Sleep(kResumeSettleMs);
    SM_SignalSemaphore(usbLink().resetRequest);
    SM_Sleep(kResumeSettleMs);
    UsbStick_NotifyStatus();
}

void handleCommand(uint32_t command) {
    if (command == USB_EVENT_CMD_CHECK_DEVICE) {
        UsbStick_NotifyStatus();
    } else if (command == USB_EVENT_CMD_RESET) {
        resetAfterResume();
    }
}

} // namespace

extern "C" {

int UsbEvent_SendMsg(uint32_t command) {
    SM_TaskMsg message = {command, nullptr, 0};
    return SM_SendQueueByTaskid(usbLink().eventTaskId, &message);
}

void UsbEvent_Task(void *) {
    uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        SM_TaskMsg message;
        if (SM_ReceiveQueueByTaskid(self, &message, SM_WAIT_FOREVER) != 1) {
            continue;
        }
        SM_Free(message.data);
        handleCommand(message.cmd);
        SM_Sleep(kPauseBetweenMessagesMs);
    }
}

} // extern "C"

// The TS reader thread: reads the stream in 256-packet chunks into two
// buffers in turn and hands each chunk on unchanged.
namespace {

constexpr uint32_t kReadRetryPauseMs = 5;

// Allocated once; the consumer copies a chunk before the reader comes back
// to its buffer.
uint8_t chunkBuffers[2][UCAM_TS_CHUNK_SIZE];

} // namespace

extern "C" {

void UsbTsRead_Thread(void *) {
    for (unsigned current = 0;;) {
        int count = Ucam_BulkReadTs(chunkBuffers[current], UCAM_TS_CHUNK_SIZE,
                                    tavello::stick::kTsReadTimeoutMs);
        if (count < 0) {
            SM_Sleep(kReadRetryPauseMs);
            continue;
        }
        Ucam_TsCallback callback = usbLink().tsCallback.load();
        if (callback != nullptr) {
            callback(chunkBuffers[current], static_cast<uint32_t>(count));
        }
        current ^= 1u;
    }
}

} // extern "C"
