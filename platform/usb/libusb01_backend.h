// The USB backend for a real stick, on libusb 0.1.
#ifndef TAVELLO_PLATFORM_USB_LIBUSB01_BACKEND_H
#define TAVELLO_PLATFORM_USB_LIBUSB01_BACKEND_H

#include "usb_backend.h"

#include <mutex>

namespace tavello::usb {

class Libusb01Backend : public Backend {
public:
    void init() override;
    void scan() override;
    bool findStick(StickLocation *where) override;
    DeviceHandle *open(const StickLocation &where) override;
    int close(DeviceHandle *handle) override;
    int claimInterface(DeviceHandle *handle, int interface) override;
    int releaseInterface(DeviceHandle *handle, int interface) override;
    int reset(DeviceHandle *handle) override;
    int bulkWrite(DeviceHandle *handle, int endpoint, const uint8_t *data, int length,
                  int timeoutMs) override;
    int bulkRead(DeviceHandle *handle, int endpoint, uint8_t *buffer, int length,
                 int timeoutMs) override;
    std::string errorText() override;

private:
    // libusb 0.1 keeps its bus and device lists in globals that a scan
    // rebuilds; every walk of them and every open happens under this lock.
    std::mutex listLock_;
};

} // namespace tavello::usb

#endif
