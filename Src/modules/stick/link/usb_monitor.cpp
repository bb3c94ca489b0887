// The USB monitor thread: resets the stick found at start and serves reset
// requests. On Linux a reset leaves the old handle dead; the checks that
// follow the re-enumeration's device-change notice leave that handle to the
// monitor while it resets, so after each of its resets the monitor closes it
// and asks for a check of the stick itself. A check that ran during the
// reset may have found the stick gone and opened it anew; the removal is
// then reported already and the new device is left alone.
#include "stick/link/usb_link.h"

#include "usb_backend_choice.h"
#include "usb_link_state.h"

using tavello::stick::announceStickOut;
using tavello::stick::usbLink;
using tavello::stick::UsbStickHandle;
using tavello::usb::Backend;
using tavello::usb::currentBackend;

namespace {

constexpr uint32_t kBeforeResetMs = 3000;
constexpr uint32_t kBetweenResetsMs = 5000;

bool waitForStickBack() {
    for (usbLink().startupRetries = 0; usbLink().startupRetries < tavello::stick::kStartupChecks;) {
        SM_Sleep(tavello::stick::kStartupCheckPeriodMs);
        ++usbLink().startupRetries;
        if (Ucam_Inserted() == 1) {
            return true;
        }
    }
    return false;
}

// The opening of the open stick; 0 when none is open.
uint64_t currentOpening() {
    UsbStickHandle::Use use = usbLink().stick.use();
    return use ? use.opening() : 0;
}

bool stillOpen(uint64_t opening) {
    UsbStickHandle::Lock held = usbLink().stick.lock();
    return usbLink().stick.isOpen(held, opening);
}

// A check that ran before the start-up reset (a device-change notice of the
// stick's arrival) may have opened the stick: the reset killed that handle,
// and every transfer on it fails, while the link takes the stick for open
// and no check would open it again. It is closed, and reported out, as
// after a reset of the open stick; the check that follows opens it anew.
void closeKilledOpening(uint64_t opening) {
    if (opening == 0 || !stillOpen(opening)) {
        return;
    }
    announceStickOut(UCAM_STICK_UNKNOWN);
    UsbStickHandle::Lock held = usbLink().stick.lock();
    usbLink().stick.closeOpening(held, currentBackend(), opening);
}

void resetStickAtStartup(Backend &backend, const tavello::usb::StickLocation &where) {
    usbLink().startupReset = 1;
    usbLink().monitorResetting = true;
    tavello::usb::DeviceHandle *device = backend.open(where);
    if (device != nullptr) {
        backend.reset(device);
    }
    // Opened before the reset returned: while the stick is away after it,
    // no check can open it.
    const uint64_t killed = currentOpening();
    if (waitForStickBack()) {
        closeKilledOpening(killed);
        usbLink().monitorResetting = false;
        UsbEvent_SendMsg(USB_EVENT_CMD_CHECK_DEVICE);
    } else {
        usbLink().monitorResetting = false;
        announceStickOut(UCAM_STICK_OUT);
    }
    if (device != nullptr) {
        backend.close(device);
    }
}

// A step on the device of one opening; skipped once that device is closed.
template <typename Step> void onOpening(uint64_t opening, Step step) {
    UsbStickHandle::Use use = usbLink().stick.use(opening);
    if (use) {
        step(currentBackend(), use.device());
    }
}

void resetOpenStick() {
    uint64_t opening = 0;
    {
        UsbStickHandle::Use use = usbLink().stick.use();
        if (!use) {
            return;
        }
        opening = use.opening();
        currentBackend().releaseInterface(use.device(), tavello::usb::kStickInterface);
    }
    auto reset = [](Backend &backend, tavello::usb::DeviceHandle *device) {
        backend.reset(device);
    };
    usbLink().monitorResetting = true;
    SM_Sleep(kBeforeResetMs);
    onOpening(opening, reset);
    SM_Sleep(kBetweenResetsMs);
    onOpening(opening, reset);
    if (!stillOpen(opening)) {
        usbLink().monitorResetting = false;
        return;
    }
    announceStickOut(UCAM_STICK_UNKNOWN);
    {
        UsbStickHandle::Lock held = usbLink().stick.lock();
        usbLink().stick.closeOpening(held, currentBackend(), opening);
    }
    usbLink().monitorResetting = false;
    UsbEvent_SendMsg(USB_EVENT_CMD_CHECK_DEVICE);
}

} // namespace

extern "C" {

void UsbMonitor_Thread(void *) {
    Backend &backend = currentBackend();
    backend.init();
    backend.scan();
    tavello::usb::StickLocation where;
    if (backend.findStick(&where)) {
        resetStickAtStartup(backend, where);
    } else {
        announceStickOut(UCAM_STICK_OUT);
    }
    for (;;) {
        if (SM_WaitSemaphore(usbLink().resetRequest, tavello::stick::kResetRequestWaitMs) == 1) {
            resetOpenStick();
        }
    }
}

} // extern "C"
