// One sink for the device-change notice.
#include "device_change_notice.h"

#include <atomic>

namespace tavello::desktop {

namespace {

std::atomic<DeviceChangeSink> installedSink{nullptr};

} // namespace

void setDeviceChangeSink(DeviceChangeSink sink) {
    installedSink.store(sink);
}

void raiseDeviceChange() {
    DeviceChangeSink sink = installedSink.load();
    if (sink != nullptr) {
        sink();
    }
}

} // namespace tavello::desktop
