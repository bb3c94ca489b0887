// Start of the USB link and its registrations.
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
    usbLink().stateCallback = callback;
}

Ucam_TsCallback Ucam_SetTsCallback(Ucam_TsCallback callback) {
    if (callback == nullptr) {
        return usbLink().tsCallback.load();
    }
    return usbLink().tsCallback.exchange(callback);
}

} // extern "C"
