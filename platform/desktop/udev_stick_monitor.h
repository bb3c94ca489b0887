// Device-change source on a udev monitor: USB devices ("usb"/"usb_device")
// with one of the stick's identities being added or removed.
#ifndef TAVELLO_PLATFORM_DESKTOP_UDEV_STICK_MONITOR_H
#define TAVELLO_PLATFORM_DESKTOP_UDEV_STICK_MONITOR_H

#include "device_change_source.h"

#include <memory>

namespace tavello::desktop {

// Null when no udev monitor can be set up.
std::unique_ptr<DeviceChangeSource> startUdevStickMonitor();

// Whether a udev event (action, PRODUCT property) concerns the stick.
bool isStickUdevEvent(const char *action, const char *product);

} // namespace tavello::desktop

#endif
