// The USB identities under which the receiver stick appears.
#ifndef TAVELLO_PLATFORM_USB_STICK_IDENTITY_H
#define TAVELLO_PLATFORM_USB_STICK_IDENTITY_H

#include <cstdint>

namespace tavello::usb {

struct UsbIdentity {
    uint16_t vendorId;
    uint16_t productId;
};

inline constexpr UsbIdentity kStickIdentities[] = {{0x2012, 0x0813}, {0x29DF, 0x0280}};

// Both numbers must match within one entry: 0x2012 with 0x0280 is refused, although each of them
// occurs in the table.
constexpr bool isStickIdentity(uint16_t vendorId, uint16_t productId) {
    for (const UsbIdentity &identity : kStickIdentities) {
        if (identity.vendorId == vendorId && identity.productId == productId) {
            return true;
        }
    }
    return false;
}

inline constexpr int kStickInterface = 0;
// Bit 7 of an endpoint address gives the direction: 0x01 is endpoint 1 towards the device, 0x82
// and 0x84 are endpoints 2 and 4 towards the host.
inline constexpr int kStickOutEndpoint = 0x01;
inline constexpr int kStickCiInEndpoint = 0x82;
inline constexpr int kStickTsInEndpoint = 0x84;

} // namespace tavello::usb

#endif
