// Device-change source for systems without a udev monitor: looks every
// period for a USB device with the stick's identity under a sysfs folder and
// raises the notice when the stick's presence changed.
#ifndef TAVELLO_PLATFORM_DESKTOP_SYSFS_STICK_POLLER_H
#define TAVELLO_PLATFORM_DESKTOP_SYSFS_STICK_POLLER_H

#include "device_change_source.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tavello::desktop {

inline constexpr uint32_t kSysfsPollPeriodMs = 2000;

// Whether a device folder below root has the stick's idVendor and idProduct.
bool sysfsHasStick(const std::string &root);

// Polls on the platform clock, so tests drive it with a test clock.
std::unique_ptr<DeviceChangeSource> startSysfsStickPoller(std::string root,
                                                          uint32_t periodMs = kSysfsPollPeriodMs);

} // namespace tavello::desktop

#endif
