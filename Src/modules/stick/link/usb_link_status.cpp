// Finding, opening and reporting the stick.
#include "stick/link/usb_link.h"

#include "runtime/event.h"
#include "usb_backend_choice.h"
#include "usb_link_state.h"

using tavello::stick::usbLink;
using tavello::stick::UsbStickHandle;
using tavello::usb::Backend;
using tavello::usb::currentBackend;
using tavello::usb::StickLocation;

namespace {

bool stickPresent(Backend &backend, StickLocation *where) {
    backend.scan();
    if (!backend.findStick(where)) {
        return false;
    }
    sm_trace_l8(TRACE_MOD_CI, "Ucam_Inserted found success: device %04X:%04X opened\n",
                where->vendorId, where->productId);
    return true;
}

void traceClaimError(Backend &backend) {
    sm_trace_l4(TRACE_MOD_CI, "Ucam_DevInit error claiming interface #%d:\n%s\n",
                tavello::usb::kStickInterface, backend.errorText().c_str());
}

int openAndClaim(UsbStickHandle::Lock &held, Backend &backend, const StickLocation &where) {
    UsbStickHandle &stick = usbLink().stick;
    tavello::usb::DeviceHandle *device = backend.open(where);
    if (device == nullptr) {
        return 0;
    }
    sm_trace_l8(TRACE_MOD_CI, "success: device %04X:%04X opened\n", where.vendorId,
                where.productId);
    stick.adopt(held, device, where);
    if (backend.claimInterface(device, tavello::usb::kStickInterface) < 0) {
        traceClaimError(backend);
        stick.close(held, backend, false);
        return 0;
    }
    sm_trace_l8(TRACE_MOD_CI, "success: claim_interface #%d\n", tavello::usb::kStickInterface);
    return 1;
}

void reportStickIn() {
    usbLink().startupReset = 0;
    EVENT_SendEvent(EVENT_STICK_IN, nullptr, 0);
    OSAL_LocalTime now;
    OSAL_GetLocalTime(&now);
    OSAL_DebugPrint("%s() - EVENT_STICK_IN\t%4d/%02d/%02d %02d:%02d:%02d.%03d\n",
                    "UsbStick_NotifyStatus", now.year, now.month, now.day, now.hour, now.minute,
                    now.second, now.millisecond);
}

// Hands the state to the callback and remembers the given one, under the
// report lock.
void reportState(std::lock_guard<std::mutex> &, uint8_t state, uint8_t remembered) {
    Ucam_StickStateCallback callback = usbLink().stateCallback.load();
    if (callback != nullptr) {
        callback(state);
    }
    usbLink().lastReportedState = remembered;
}

void closeRemoved(UsbStickHandle::Lock &held, Backend &backend) {
    traceClaimError(backend);
    usbLink().stick.close(held, backend, true);
}

// Makes sure the stick is open and claimed; 1 when it is. A check may run
// only after the stick left and came back: the notice of an unplug waited
// behind a busy task until the stick was plugged in again, or something
// other than the monitor reset the stick. The open handle is then dead;
// it is closed as on a removal, which *leftMeanwhile tells, and the stick
// is opened anew.
int openStick(bool *leftMeanwhile) {
    Backend &backend = currentBackend();
    UsbStickHandle &stick = usbLink().stick;
    UsbStickHandle::Lock held = stick.lock();
    stick.settle(held);
    StickLocation where;
    if (!stickPresent(backend, &where)) {
        if (stick.isOpen(held)) {
            closeRemoved(held, backend);
        }
        return 0;
    }
    if (!stick.isOpen(held)) {
        return openAndClaim(held, backend, where);
    }
    if (stick.isOpenAt(held, where) || usbLink().monitorResetting) {
        return 1;
    }
    closeRemoved(held, backend);
    *leftMeanwhile = true;
    return openAndClaim(held, backend, where);
}

// Reports the state when it differs from the last one reported.
void reportChange(uint8_t state) {
    {
        std::lock_guard<std::mutex> guard(usbLink().reportLock);
        if (state == usbLink().lastReportedState) {
            return;
        }
        reportState(guard, state, state);
    }
    if (state == UCAM_STICK_IN) {
        reportStickIn();
    } else if (usbLink().startupReset == 0) {
        EVENT_SendEvent(EVENT_STICK_OUT, nullptr, 0);
    }
}

} // namespace

namespace tavello::stick {

void announceStickOut(uint8_t rememberedState) {
    {
        std::lock_guard<std::mutex> guard(usbLink().reportLock);
        reportState(guard, UCAM_STICK_OUT, rememberedState);
    }
    EVENT_SendEvent(EVENT_STICK_OUT, nullptr, 0);
}

} // namespace tavello::stick

extern "C" {

int Ucam_Inserted(void) {
    StickLocation where;
    return stickPresent(currentBackend(), &where) ? 1 : 0;
}

int Ucam_DevInit(void) {
    bool leftMeanwhile = false;
    return openStick(&leftMeanwhile);
}

void UsbStick_NotifyStatus(void) {
    bool leftMeanwhile = false;
    auto state = static_cast<uint8_t>(openStick(&leftMeanwhile));
    if (leftMeanwhile) {
        reportChange(UCAM_STICK_OUT);
    }
    reportChange(state);
}

void Ucam_Close(void) {
    UsbStickHandle &stick = usbLink().stick;
    UsbStickHandle::Lock held = stick.lock();
    stick.close(held, currentBackend(), false);
    usbLink().startupReset = 0;
}

} // extern "C"
