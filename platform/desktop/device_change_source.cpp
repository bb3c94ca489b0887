// The choice between the udev monitor and the sysfs poll.
#include "device_change_source.h"

#include "sysfs_stick_poller.h"
#include "udev_stick_monitor.h"

namespace tavello::desktop {

std::unique_ptr<DeviceChangeSource> startDeviceChangeSource(const char *sysfsRoot) {
    std::unique_ptr<DeviceChangeSource> monitor = startUdevStickMonitor();
    return monitor != nullptr ? std::move(monitor) : startSysfsStickPoller(sysfsRoot);
}

} // namespace tavello::desktop
