// The seam between the virtual stick's USB device and the CI module inside
// it. The device hands every OUT transfer on 0x01 to the module and serves
// reads on 0x82 from what the module queued; the module never touches USB.
#ifndef TAVELLO_VIRTUALSTICK_CI_MODULE_PORT_H
#define TAVELLO_VIRTUALSTICK_CI_MODULE_PORT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavello::vstick {

// Implemented by the device: the module's way back to the host.
class CiModuleOutlet {
public:
    virtual ~CiModuleOutlet() = default;
    // Queues one SPDU; a later read on 0x82 returns exactly these bytes.
    virtual void queueToHost(std::vector<uint8_t> spdu) = 0;
};

// Implemented by the module. Calls arrive on the host's transfer threads and
// on the device's plug/unplug commands; the module serialises them itself.
class CiModule {
public:
    virtual ~CiModule() = default;
    // The device was plugged in (power up, or back after a reset): the
    // module starts its script and sends through the outlet.
    virtual void plugged(CiModuleOutlet &outlet) = 0;
    // Unplug or reset: every session ends; the outlet is no longer valid
    // and the device drops what was still queued.
    virtual void unplugged() = 0;
    // One OUT transfer of the host (one SPDU). Zero-length packets are
    // recorded by the device and not passed on.
    virtual void hostTransfer(const uint8_t *data, size_t length) = 0;
};

} // namespace tavello::vstick

#endif
