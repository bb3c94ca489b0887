// Walking the messages of the stick's private application that arrive in one
// SAS message.
#ifndef TAVELLO_CIRESOURCE_SAS_DONGLE_WALK_H
#define TAVELLO_CIRESOURCE_SAS_DONGLE_WALK_H

#include "ciresource/sas_dongle.h"

#include "runtime/sm_bytes.h"

#include <cstdint>

namespace tavello::sasdongle {

struct StickMessage {
    uint16_t tag;
    const uint8_t *data; // lies wholly within the walked bytes
    uint16_t length;
};

// Calls visit(const StickMessage &) for each message while more than a bare
// header remains, in order. A message whose data runs past the end stops
// the walk; a last message with no data is not visited.
template <typename Visit>
void walkStickMessages(const uint8_t *bytes, uint32_t length, Visit &&visit) {
    uint64_t total = 0;
    while (total + SAS_DONGLE_HEADER_SIZE < length) {
        const uint8_t *header = bytes + total;
        StickMessage message{SM_ReadU16BE(header), header + SAS_DONGLE_HEADER_SIZE,
                             SM_ReadU16BE(header + 2)};
        total += SAS_DONGLE_HEADER_SIZE + uint64_t{message.length};
        if (total > length) {
            return;
        }
        visit(static_cast<const StickMessage &>(message));
    }
}

} // namespace tavello::sasdongle

#endif
