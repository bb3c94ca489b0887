// A thread that waits on the udev monitor socket and on a stop signal.
#include "udev_stick_monitor.h"

#include "device_change_notice.h"
#include "stick_product_match.h"

#include <cstdint>
#include <cstring>
#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace tavello::desktop {

namespace {

// Owns the udev context, the monitor, the eventfd and the thread that waits on them. thread_ is
// declared last because members are initialised in that order and run reads the others at once.
class UdevStickMonitor : public DeviceChangeSource {
public:
    UdevStickMonitor(struct udev *context, struct udev_monitor *monitor, int stopSignal)
        : context_(context), monitor_(monitor), stopSignal_(stopSignal),
          thread_([this] { run(); }) {}

    ~UdevStickMonitor() override {
        uint64_t one = 1;
        if (write(stopSignal_, &one, sizeof one) < 0) {
            // The thread then ends at the next udev event; nothing else to do.
        }
        // The thread uses the monitor and the eventfd, so both may be released only after it has
        // ended.
        thread_.join();
        close(stopSignal_);
        udev_monitor_unref(monitor_);
        udev_unref(context_);
    }

private:
    void run() {
        pollfd watched[2] = {{udev_monitor_get_fd(monitor_), POLLIN, 0}, {stopSignal_, POLLIN, 0}};
        // The wait has no time limit, so a write to the eventfd is needed to wake it for stopping.
        // The stop signal is tested first: an event that arrives together with it is not handled.
        while (poll(watched, 2, -1) >= 0 && (watched[1].revents & POLLIN) == 0) {
            if ((watched[0].revents & POLLIN) != 0) {
                handleOneEvent();
            }
        }
    }

    void handleOneEvent() {
        struct udev_device *device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) {
            return;
        }
        // The action and property texts belong to the device, so it is released only after they
        // have been used.
        if (isStickUdevEvent(udev_device_get_action(device),
                             udev_device_get_property_value(device, "PRODUCT"))) {
            raiseDeviceChange();
        }
        udev_device_unref(device);
    }

    struct udev *context_;
    struct udev_monitor *monitor_;
    int stopSignal_;
    std::thread thread_;
};

// Without a running udev daemon a monitor opens fine but never hears an
// event; the daemon's control socket tells whether one runs.
bool udevDaemonRuns() {
    return access("/run/udev/control", F_OK) == 0;
}

// Gives a monitor that is already receiving, or null with nothing left to release. The "udev"
// source delivers events after the daemon has processed them, and the filter is set before
// receiving starts so that other devices' events do not queue up.
struct udev_monitor *listeningMonitor(struct udev *context) {
    struct udev_monitor *monitor = udev_monitor_new_from_netlink(context, "udev");
    if (monitor == nullptr) {
        return nullptr;
    }
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        return nullptr;
    }
    return monitor;
}

} // namespace

// Other actions, such as "change" or "bind", do not alter whether the stick is there and give
// false. A null product is refused by isStickProductProperty.
bool isStickUdevEvent(const char *action, const char *product) {
    return action != nullptr &&
           (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0) &&
           isStickProductProperty(product);
}

std::unique_ptr<DeviceChangeSource> startUdevStickMonitor() {
    struct udev *context = udevDaemonRuns() ? udev_new() : nullptr;
    if (context == nullptr) {
        return nullptr;
    }
    struct udev_monitor *monitor = listeningMonitor(context);
    // stopSignal is -1 both when the monitor is missing and when eventfd fails, so one branch
    // below cleans up for both cases.
    int stopSignal = monitor != nullptr ? eventfd(0, EFD_CLOEXEC) : -1;
    if (stopSignal < 0) {
        if (monitor != nullptr) {
            udev_monitor_unref(monitor);
        }
        udev_unref(context);
        return nullptr;
    }
    return std::make_unique<UdevStickMonitor>(context, monitor, stopSignal);
}

} // namespace tavello::desktop
