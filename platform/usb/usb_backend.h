// The USB calls the stick link makes, behind one interface so that the link
// runs on libusb 0.1 (a real stick) or in process on the virtual stick.
#ifndef TAVELLO_PLATFORM_USB_USB_BACKEND_H
#define TAVELLO_PLATFORM_USB_USB_BACKEND_H

#include <cstdint>
#include <string>

namespace tavello::usb {

// Where a stick was found. A backend may free its device records at the next
// scan, so the link keeps names and the packet size, never a record.
struct StickLocation {
    std::string bus;
    std::string device;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    // Maximum packet size of the bulk OUT endpoint 0x01.
    uint16_t outPacketSize = 0;
};

// An open device; each backend derives its own.
class DeviceHandle {
public:
    virtual ~DeviceHandle() = default;
};

// Transfers and control calls return 0 or a byte count on success and a
// negative errno value on failure (-ETIMEDOUT, -ENODEV, ...).
class Backend {
public:
    virtual ~Backend() = default;

    virtual void init() = 0;
    // Re-reads the buses and their devices.
    virtual void scan() = 0;
    // The first device with one of the stick's identities, as of the last scan.
    virtual bool findStick(StickLocation *where) = 0;
    // Null when the device is gone or cannot be opened.
    virtual DeviceHandle *open(const StickLocation &where) = 0;
    // Frees the handle.
    virtual int close(DeviceHandle *handle) = 0;
    virtual int claimInterface(DeviceHandle *handle, int interface) = 0;
    virtual int releaseInterface(DeviceHandle *handle, int interface) = 0;
    // The device re-enumerates; the handle is dead afterwards.
    virtual int reset(DeviceHandle *handle) = 0;
    // A time-out of 0 or less waits without limit.
    virtual int bulkWrite(DeviceHandle *handle, int endpoint, const uint8_t *data, int length,
                          int timeoutMs) = 0;
    virtual int bulkRead(DeviceHandle *handle, int endpoint, uint8_t *buffer, int length,
                         int timeoutMs) = 0;
    // Text of the last failure.
    virtual std::string errorText() = 0;
};

} // namespace tavello::usb

#endif
