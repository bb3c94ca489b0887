// libusb 0.1 under the stick link.
#include "libusb01_backend.h"

#include "stick_identity.h"

#include <usb.h>

namespace tavello::usb {

namespace {

// Has no destructor that closes raw: deleting the handle alone would leave the device open, so
// close() calls usb_close first.
struct Libusb01Handle : DeviceHandle {
    explicit Libusb01Handle(usb_dev_handle *opened) : raw(opened) {}
    usb_dev_handle *raw;
};

// The cast is unchecked: the handle must be non-null and come from this backend's open().
usb_dev_handle *rawHandle(DeviceHandle *handle) {
    return static_cast<Libusb01Handle *>(handle)->raw;
}

// libusb 0.1 reads a time-out of 0 as "no limit" and a negative one as
// "already over".
int libusbTimeout(int timeoutMs) {
    // Backend promises that 0 or less waits without limit, so -1 becomes 0 here, while 250 passes
    // unchanged.
    return timeoutMs > 0 ? timeoutMs : 0;
}

uint16_t outEndpointPacketSize(const struct usb_device *device) {
    // libusb leaves config null when it could not read the descriptors. The result 0 then means
    // that the packet size is unknown, as it does when the endpoint is not found.
    if (device->config == nullptr || device->config->bNumInterfaces == 0 ||
        device->config->interface[0].num_altsetting == 0) {
        return 0;
    }
    const usb_interface_descriptor &setting = device->config->interface[0].altsetting[0];
    for (int i = 0; i < setting.bNumEndpoints; ++i) {
        if (setting.endpoint[i].bEndpointAddress == kStickOutEndpoint) {
            return setting.endpoint[i].wMaxPacketSize;
        }
    }
    return 0;
}

// Walks libusb's global lists, so the caller holds listLock_ for the walk and for as long as it
// uses the returned record: the next scan may free it.
template <typename Visit> struct usb_device *findDevice(Visit matches) {
    for (struct usb_bus *bus = usb_get_busses(); bus != nullptr; bus = bus->next) {
        for (struct usb_device *device = bus->devices; device != nullptr; device = device->next) {
            if (matches(*bus, *device)) {
                return device;
            }
        }
    }
    return nullptr;
}

bool hasStickIdentity(const struct usb_device &device) {
    return isStickIdentity(device.descriptor.idVendor, device.descriptor.idProduct);
}

} // namespace

void Libusb01Backend::init() {
    // Static, so that all instances share it: usb_init sets up state of the whole process. Threads
    // that arrive during the first call wait until it is done.
    static std::once_flag initialised;
    std::call_once(initialised, [] { usb_init(); });
}

void Libusb01Backend::scan() {
    init();
    std::lock_guard<std::mutex> lock(listLock_);
    usb_find_busses();
    usb_find_devices();
}

// Fills *where only on success, copying the names out while the lock still keeps the record alive.
bool Libusb01Backend::findStick(StickLocation *where) {
    init();
    std::lock_guard<std::mutex> lock(listLock_);
    struct usb_device *stick =
        findDevice([](const struct usb_bus &, const struct usb_device &device) {
            return hasStickIdentity(device);
        });
    if (stick == nullptr) {
        return false;
    }
    where->bus = stick->bus->dirname;
    where->device = stick->filename;
    where->vendorId = stick->descriptor.idVendor;
    where->productId = stick->descriptor.idProduct;
    where->outPacketSize = outEndpointPacketSize(stick);
    return true;
}

DeviceHandle *Libusb01Backend::open(const StickLocation &where) {
    init();
    std::lock_guard<std::mutex> lock(listLock_);
    // The record is looked up afresh by name, since a scan may have rebuilt the lists since
    // findStick. The identity is tested again because another device may by now have the same bus
    // and device name.
    struct usb_device *device =
        findDevice([&where](const struct usb_bus &bus, const struct usb_device &candidate) {
            return where.bus == bus.dirname && where.device == candidate.filename &&
                   hasStickIdentity(candidate);
        });
    usb_dev_handle *opened = device != nullptr ? usb_open(device) : nullptr;
    return opened != nullptr ? new Libusb01Handle(opened) : nullptr;
}

int Libusb01Backend::close(DeviceHandle *handle) {
    // The result is taken before the delete, which frees only the wrapper, through DeviceHandle's
    // virtual destructor.
    int result = usb_close(rawHandle(handle));
    delete handle;
    return result;
}

int Libusb01Backend::claimInterface(DeviceHandle *handle, int interface) {
    return usb_claim_interface(rawHandle(handle), interface);
}

int Libusb01Backend::releaseInterface(DeviceHandle *handle, int interface) {
    return usb_release_interface(rawHandle(handle), interface);
}

int Libusb01Backend::reset(DeviceHandle *handle) {
    return usb_reset(rawHandle(handle));
}

int Libusb01Backend::bulkWrite(DeviceHandle *handle, int endpoint, const uint8_t *data, int length,
                               int timeoutMs) {
    return usb_bulk_write(rawHandle(handle), endpoint, reinterpret_cast<const char *>(data), length,
                          libusbTimeout(timeoutMs));
}

int Libusb01Backend::bulkRead(DeviceHandle *handle, int endpoint, uint8_t *buffer, int length,
                              int timeoutMs) {
    return usb_bulk_read(rawHandle(handle), endpoint, reinterpret_cast<char *>(buffer), length,
                         libusbTimeout(timeoutMs));
}

std::string Libusb01Backend::errorText() {
    const char *text = usb_strerror();
    // Copied into a string, so the text outlasts libusb's own buffer. Null is caught because a
    // std::string must not be built from it.
    return text != nullptr ? text : "";
}

} // namespace tavello::usb
