// Reference counting of the open stick.
#include "usb_stick_handle.h"

#include <utility>

namespace tavello::stick {

UsbStickHandle::Use::Use(UsbStickHandle *owner, usb::DeviceHandle *device, uint64_t opening,
                         uint16_t packet)
    : owner_(owner), device_(device), opening_(opening), outPacketSize_(packet) {}

// The source is left empty, so the one counted reference is returned once, by the new holder.
UsbStickHandle::Use::Use(Use &&other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), device_(std::exchange(other.device_, nullptr)),
      opening_(other.opening_), outPacketSize_(other.outPacketSize_) {}

UsbStickHandle::Use &UsbStickHandle::Use::operator=(Use &&other) noexcept {
    // Without this test a self-assignment would give back the reference and then keep nothing.
    if (this != &other) {
        release();
        owner_ = std::exchange(other.owner_, nullptr);
        device_ = std::exchange(other.device_, nullptr);
        opening_ = other.opening_;
        outPacketSize_ = other.outPacketSize_;
    }
    return *this;
}

UsbStickHandle::Use::~Use() {
    release();
}

// May be called repeatedly, as the cleared owner makes later calls do nothing. It takes the handle
// lock, so a caller already holding that lock would deadlock.
void UsbStickHandle::Use::release() {
    if (owner_ != nullptr) {
        owner_->returnReference();
    }
    owner_ = nullptr;
    device_ = nullptr;
}

// Turns false as soon as a close begins, although device_ stays set until the last reference is
// back.
bool UsbStickHandle::isOpen(const Lock &) const {
    return device_ != nullptr && !closing_;
}

bool UsbStickHandle::isOpen(const Lock &held, uint64_t opening) const {
    return isOpen(held) && opening_ == opening;
}

void UsbStickHandle::settle(Lock &held) {
    changed_.wait(held, [this] { return !closing_; });
}

bool UsbStickHandle::isOpenAt(const Lock &held, const usb::StickLocation &where) const {
    return isOpen(held) && bus_ == where.bus && address_ == where.device;
}

// Expects no open device, since the old pointer is overwritten without being closed. The first
// opening gets number 1, which leaves 0 free to mean none.
void UsbStickHandle::adopt(const Lock &, usb::DeviceHandle *device,
                           const usb::StickLocation &where) {
    device_ = device;
    outPacketSize_ = where.outPacketSize != 0 ? where.outPacketSize : kDefaultOutPacketSize;
    bus_ = where.bus;
    address_ = where.device;
    ++opening_;
}

void UsbStickHandle::close(Lock &held, usb::Backend &backend, bool releaseInterface) {
    if (device_ == nullptr) {
        return;
    }
    if (closing_) {
        settle(held);
        return;
    }
    // Set before the wait so that use() hands out nothing new. With two transfers running,
    // references_ can then only fall from 2 to 0, and the second return wakes this wait. A thread
    // that still holds a Use of its own would wait here forever.
    closing_ = true;
    changed_.wait(held, [this] { return references_ == 0; });
    if (releaseInterface) {
        backend.releaseInterface(device_, usb::kStickInterface);
    }
    backend.close(device_);
    device_ = nullptr;
    outPacketSize_ = kDefaultOutPacketSize;
    closing_ = false;
    // Wakes those in settle, including a second closer, which returns without touching the device
    // again.
    changed_.notify_all();
}

// Returns at once when a close is already under way, unlike close, which waits for it.
void UsbStickHandle::closeOpening(Lock &held, usb::Backend &backend, uint64_t opening) {
    if (isOpen(held, opening)) {
        close(held, backend, false);
    }
}

UsbStickHandle::Use UsbStickHandle::use() {
    Lock held = lock();
    if (!isOpen(held)) {
        return Use();
    }
    ++references_;
    return Use(this, device_, opening_, outPacketSize_);
}

UsbStickHandle::Use UsbStickHandle::use(uint64_t opening) {
    // The reference is taken before the numbers are compared, so the device cannot be closed
    // between the comparison and its use. On a mismatch it is given back and the caller gets an
    // empty Use.
    Use reference = use();
    if (reference && reference.opening() != opening) {
        reference.release();
    }
    return reference;
}

void UsbStickHandle::returnReference() {
    Lock held = lock();
    if (--references_ == 0) {
        // Closers and settlers wait on the same condition variable, so all are woken and each
        // tests its own condition.
        changed_.notify_all();
    }
}

} // namespace tavello::stick
