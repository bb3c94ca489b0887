// Walking the APDUs that a module sends in one buffer on a session: every
// resource handles them one after the other and stops where a length does
// not fit the bytes held.
#ifndef TAVELLO_CIRESOURCE_APDU_WALK_H
#define TAVELLO_CIRESOURCE_APDU_WALK_H

#include "apdu.h"

#include <stdint.h>

namespace tavello::ciresource {

struct ApduView {
    uint32_t tag;
    const uint8_t *body;
    uint32_t length; // of the body; it lies wholly within the buffer
};

// Calls handle(const ApduView &) for each APDU of the buffer in order. False
// when an APDU's header or body runs past the buffer: neither it nor any
// APDU after it is handled.
template <typename Handler>
bool walkApdus(const uint8_t *buffer, uint32_t length, Handler &&handle) {
    uint32_t offset = 0;
    while (offset < length) {
        ApduView apdu{};
        const uint8_t *body =
            decode_apdu(buffer + offset, length - offset, &apdu.tag, &apdu.length);
        if (body == nullptr) {
            return false;
        }
        const auto header = static_cast<uint32_t>(body - (buffer + offset));
        if (apdu.length > length - offset - header) {
            return false;
        }
        apdu.body = body;
        handle(static_cast<const ApduView &>(apdu));
        offset += header + apdu.length;
    }
    return true;
}

} // namespace tavello::ciresource

#endif
