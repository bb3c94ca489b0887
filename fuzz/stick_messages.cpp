// Fuzz target for the walk over the stick's messages in one SAS message:
// every message handed on lies inside the bytes, the messages follow each
// other without gaps, and more than a bare header remains before each.
#include "sas_dongle_walk.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0x10000) {
        return 0;
    }
    const std::vector<uint8_t> bytes(data, data + size);
    const uint8_t *begin = bytes.data();
    const uint8_t *end = begin + size;
    const uint8_t *expected = begin;
    tavello::sasdongle::walkStickMessages(
        begin, static_cast<uint32_t>(size), [&](const tavello::sasdongle::StickMessage &message) {
            require(message.data == expected + SAS_DONGLE_HEADER_SIZE);
            require(message.data < end); // more than a bare header was left
            require(message.length <= end - message.data);
            volatile uint8_t touch = 0;
            for (uint16_t i = 0; i < message.length; ++i) {
                touch = touch ^ message.data[i];
            }
            expected = message.data + message.length;
        });
    return 0;
}
