// Fuzz target for the APDU length field and for walking a buffer of APDUs
// as the resources do: every field and body stays within the held bytes,
// and lengths code back to the same value.
#include "apdu.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkLengthField(const uint8_t *bytes, uint32_t available) {
    uint32_t length = 0;
    const uint32_t fieldSize = apdu_decode_length_field(bytes, available, &length);
    require(fieldSize <= available || (available == 0 && fieldSize == 0));
    if (available > 0) {
        uint8_t coded[5];
        const uint32_t codedSize = apdu_encode_length_field(coded, length);
        uint32_t again = 0;
        require(apdu_decode_length_field(coded, codedSize, &again) == codedSize);
        require(again == length);
    }
}

// Splits APDU after APDU until the bytes run out or one is cut short.
void walkApdus(const uint8_t *bytes, uint32_t held) {
    const uint8_t *end = bytes + held;
    const uint8_t *apdu = bytes;
    while (apdu < end) {
        uint32_t tag = 0;
        uint32_t length = 0;
        const auto remaining = static_cast<uint32_t>(end - apdu);
        const uint8_t *body = decode_apdu(apdu, remaining, &tag, &length);
        if (body == nullptr) {
            return;
        }
        require(body > apdu && body <= end);
        require(tag <= 0xFFFFFF);
        if (length > static_cast<uint32_t>(end - body)) {
            return; // the resource's "length error"
        }
        volatile uint8_t touch = 0;
        for (uint32_t i = 0; i < length; ++i) {
            touch = touch ^ body[i];
        }
        apdu = body + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0x10000) {
        return 0;
    }
    // A copy of exactly the input, so that any read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    const auto held = static_cast<uint32_t>(size);
    checkLengthField(bytes.data(), held);
    walkApdus(bytes.data(), held);
    return 0;
}
