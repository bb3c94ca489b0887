/*
 * Builds and splits APDUs, each a three-byte tag, a length field and a body. encode writes one
 * with the help of appendLength; decodeAll walks a buffer of APDUs laid end to end, using
 * readLength to find where each body starts and ends. One malformed APDU discards the whole
 * result, including those read before it.
 */
#include "module_apdu.h"

namespace tavello::vstick::apdu {

namespace {

constexpr size_t kTagBytes = 3;

// Lengths below 0x80 are their own byte; longer ones follow a byte with the top bit set and their
// count of bytes: 300 gives 0x82 0x01 0x2C.
void appendLength(std::vector<uint8_t> &out, size_t length) {
    if (length < 0x80) {
        out.push_back(static_cast<uint8_t>(length));
        return;
    }
    std::vector<uint8_t> digits;
    for (size_t rest = length; rest != 0; rest >>= 8) {
        digits.insert(digits.begin(), static_cast<uint8_t>(rest & 0xFF));
    }
    out.push_back(static_cast<uint8_t>(0x80 | digits.size()));
    out.insert(out.end(), digits.begin(), digits.end());
}

// The body length and the bytes of the field; nothing when it is cut short.
std::optional<std::pair<size_t, size_t>> readLength(const uint8_t *bytes, size_t available) {
    if (available == 0) {
        return std::nullopt;
    }
    if (bytes[0] < 0x80) {
        return std::make_pair(static_cast<size_t>(bytes[0]), size_t{1});
    }
    const size_t digits = bytes[0] & 0x7F;
    if (digits > sizeof(uint32_t) || digits + 1 > available) {
        return std::nullopt;
    }
    size_t length = 0;
    for (size_t i = 1; i <= digits; ++i) {
        length = (length << 8) | bytes[i];
    }
    return std::make_pair(length, digits + 1);
}

} // namespace

void appendU16(std::vector<uint8_t> &out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

std::vector<uint8_t> encode(uint32_t tag, const std::vector<uint8_t> &body) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(tag >> 16), static_cast<uint8_t>(tag >> 8),
                                static_cast<uint8_t>(tag)};
    appendLength(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Empty input gives an empty list, which differs from nothing.
std::optional<std::vector<Apdu>> decodeAll(const uint8_t *bytes, size_t length) {
    std::vector<Apdu> apdus;
    size_t at = 0;
    while (at < length) {
        if (length - at < kTagBytes) {
            return std::nullopt;
        }
        const auto field = readLength(bytes + at + kTagBytes, length - at - kTagBytes);
        if (!field) {
            return std::nullopt;
        }
        const size_t bodyAt = at + kTagBytes + field->second;
        // readLength has made sure that bodyAt does not pass length, so the subtraction cannot
        // wrap, and no sum with a large body length can overflow.
        if (field->first > length - bodyAt) {
            return std::nullopt;
        }
        Apdu apdu;
        apdu.tag = (uint32_t{bytes[at]} << 16) | (uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
        apdu.body.assign(bytes + bodyAt, bytes + bodyAt + field->first);
        apdus.push_back(std::move(apdu));
        at = bodyAt + field->first;
    }
    return apdus;
}

} // namespace tavello::vstick::apdu
