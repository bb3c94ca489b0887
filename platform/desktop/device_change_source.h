// Watches the USB buses and raises the device-change notice when a stick
// arrives or leaves: through a udev monitor, or by polling sysfs where no
// monitor can be had.
#ifndef TAVELLO_PLATFORM_DESKTOP_DEVICE_CHANGE_SOURCE_H
#define TAVELLO_PLATFORM_DESKTOP_DEVICE_CHANGE_SOURCE_H

#include <memory>

namespace tavello::desktop {

inline constexpr const char *kSysfsUsbDevices = "/sys/bus/usb/devices";

// Runs until destroyed; no notice is raised after the destructor returns.
class DeviceChangeSource {
public:
    virtual ~DeviceChangeSource() = default;
};

// The udev monitor when one can be had, otherwise a poll of sysfsRoot.
std::unique_ptr<DeviceChangeSource>
startDeviceChangeSource(const char *sysfsRoot = kSysfsUsbDevices);

} // namespace tavello::desktop

#endif
