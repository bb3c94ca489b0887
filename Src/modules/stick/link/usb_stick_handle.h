// The open stick shared by the link's threads. Transfers run without the
// handle lock, so each one holds a reference to the open device; closing
// first stops new references, then waits until the held ones are returned,
// so no transfer ever runs on a closed device.
#ifndef TAVELLO_STICK_USB_STICK_HANDLE_H
#define TAVELLO_STICK_USB_STICK_HANDLE_H

#include "stick_identity.h"
#include "usb_backend.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace tavello::stick {

// OUT packet size until the device's descriptors give it.
inline constexpr uint16_t kDefaultOutPacketSize = 512;

class UsbStickHandle {
public:
    using Lock = std::unique_lock<std::mutex>;

    // A reference to the open device; empty when it was not open.
    class Use {
    public:
        Use() = default;
        Use(UsbStickHandle *owner, usb::DeviceHandle *device, uint64_t opening, uint16_t packet);
        Use(Use &&other) noexcept;
        Use &operator=(Use &&other) noexcept;
        ~Use();
        explicit operator bool() const { return device_ != nullptr; }
        usb::DeviceHandle *device() const { return device_; }
        uint64_t opening() const { return opening_; }
        uint16_t outPacketSize() const { return outPacketSize_; }
        void release();

    private:
        UsbStickHandle *owner_ = nullptr;
        usb::DeviceHandle *device_ = nullptr;
        uint64_t opening_ = 0;
        uint16_t outPacketSize_ = 0;
    };

    // The handle lock.
    Lock lock() { return Lock(mutex_); }

    // The rest takes the lock held by the caller.
    bool isOpen(const Lock &held) const;
    // Whether the device of that opening is still the open one.
    bool isOpen(const Lock &held, uint64_t opening) const;
    // Whether the open device is the one found at where. A stick that
    // enumerated anew since it was opened (unplugged and plugged in, or
    // reset) is found under another address, and the open handle is dead.
    bool isOpenAt(const Lock &held, const usb::StickLocation &where) const;
    // Waits (letting the lock go) until no close is under way.
    void settle(Lock &held);
    // Takes over a device freshly opened at where; a packet size of 0 there
    // keeps the default.
    void adopt(const Lock &held, usb::DeviceHandle *device, const usb::StickLocation &where);
    // Closes the device (releasing interface 0 first when asked) once every
    // reference is back; the lock is let go while waiting. A close already
    // under way is waited for instead.
    void close(Lock &held, usb::Backend &backend, bool releaseInterface);
    // As close, but only while the device is still the one of that opening.
    void closeOpening(Lock &held, usb::Backend &backend, uint64_t opening);

    // A reference for one transfer, taken under the lock.
    Use use();
    // The same, only while the device is still the one of that opening.
    Use use(uint64_t opening);

private:
    void returnReference();

    std::mutex mutex_;
    std::condition_variable changed_;
    usb::DeviceHandle *device_ = nullptr;
    uint16_t outPacketSize_ = kDefaultOutPacketSize;
    // Where the open device was found.
    std::string bus_;
    std::string address_;
    uint64_t opening_ = 0;
    int references_ = 0;
    bool closing_ = false;
};

} // namespace tavello::stick

#endif
