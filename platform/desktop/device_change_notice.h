// The platform's notice that the set of USB devices changed. Sources (the
// udev monitor, the sysfs poll, the virtual stick) raise it; one sink hears
// it. The receiver checks the stick on it.
#ifndef TAVELLO_PLATFORM_DESKTOP_DEVICE_CHANGE_NOTICE_H
#define TAVELLO_PLATFORM_DESKTOP_DEVICE_CHANGE_NOTICE_H

namespace tavello::desktop {

// Called on the thread of the source; must return quickly.
using DeviceChangeSink = void (*)();

// Replaces the sink; null removes it.
void setDeviceChangeSink(DeviceChangeSink sink);
void raiseDeviceChange();

} // namespace tavello::desktop

#endif
