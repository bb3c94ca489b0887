// The task "usbEvent": checks the stick on each device-change notice and
// resets it after a resume.
#include "stick/link/usb_link.h"

#include "usb_link_state.h"

using tavello::stick::usbLink;

namespace {

constexpr uint32_t kResumeSettleMs = 3000;
constexpr uint32_t kPauseBetweenMessagesMs = 100;

// Holds the event task for six seconds in all, so later commands wait in its queue. The semaphore
// only wakes the monitor thread, which does the reset itself; its own pauses add up to eight
// seconds, so the check made here can fall within that reset.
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
        // Only the command is used, so the payload, which the receiver owns, can go before the
        // command is handled.
        SM_Free(message.data);
        handleCommand(message.cmd);
        SM_Sleep(kPauseBetweenMessagesMs);
    }
}

} // extern "C"
