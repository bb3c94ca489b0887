// State shared by the parts of the USB link: the open stick, the reset
// request, the reported state and the registered callbacks.
#ifndef TAVELLO_STICK_USB_LINK_STATE_H
#define TAVELLO_STICK_USB_LINK_STATE_H

#include "runtime/sm.h"
#include "stick/link/usb_link.h"
#include "usb_stick_handle.h"

#include <atomic>
#include <mutex>

namespace tavello::stick {

inline constexpr uint32_t kUsbEventAid = 15;
inline constexpr uint32_t kUsbEventSlots = 20;
inline constexpr uint32_t kStartupChecks = 20;
inline constexpr uint32_t kStartupCheckPeriodMs = 500;
inline constexpr int32_t kResetRequestWaitMs = 500;
inline constexpr int32_t kTsReadTimeoutMs = 300;

struct UsbLinkState {
    UsbStickHandle stick;
    SM_SEM resetRequest = nullptr;
    // Held while a state is handed to the stick-state callback and
    // remembered, and while the callback is registered, so that a callback
    // registered late learns the state reported before it.
    std::mutex reportLock;
    std::atomic<uint8_t> lastReportedState{UCAM_STICK_UNKNOWN};
    std::atomic<uint8_t> startupReset{0};
    // Set while the monitor thread resets the stick. The stick enumerates
    // anew meanwhile and the open handle dies; the monitor closes that handle
    // itself when its reset is done, so checks leave it alone until then.
    std::atomic<bool> monitorResetting{false};
    uint8_t startupRetries = 0;
    std::atomic<Ucam_StickStateCallback> stateCallback{nullptr};
    std::atomic<Ucam_TsCallback> tsCallback{nullptr};
    std::atomic<uint32_t> eventTaskId{0};
};

// Process-wide; never destroyed, since the link's threads run until exit.
UsbLinkState &usbLink();

// Tells the stick-state callback and the event bus that the stick is out,
// and remembers the given state as the last reported one.
void announceStickOut(uint8_t rememberedState);

} // namespace tavello::stick

#endif
