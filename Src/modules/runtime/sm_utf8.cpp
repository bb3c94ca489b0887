// UTF-8 decoding and conversion to UTF-16LE.
//
// Only shortest-form sequences of Unicode scalar values are accepted:
// overlong forms, UTF-16 surrogates and values above U+10FFFF are malformed,
// so a text can neither smuggle in a hidden character (an overlong "/" or NUL
// in a path) nor produce a lone or false surrogate pair in the UTF-16 result.
#include "runtime/sm_utf8.h"

namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr uint32_t kSurrogateFirst = 0xD800;
constexpr uint32_t kSurrogateEnd = 0xE000;
constexpr uint32_t kFirstSupplementary = 0x10000;

// Indexed by sequence length: the payload bits of the lead byte and the
// smallest value that needs that many bytes.
constexpr uint8_t kLeadPayloadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
constexpr uint32_t kShortestFormMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};

bool isContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

bool isScalarValue(uint32_t codePoint) {
    return codePoint <= kMaxCodePoint &&
           (codePoint < kSurrogateFirst || codePoint >= kSurrogateEnd);
}

void putUnitLE(uint8_t *out, uint32_t unit) {
    out[0] = static_cast<uint8_t>(unit);
    out[1] = static_cast<uint8_t>(unit >> 8);
}

// Writes codePoint as one unit or a surrogate pair; the bytes written.
uint32_t putUtf16(uint8_t *out, uint32_t codePoint) {
    if (codePoint < kFirstSupplementary) {
        putUnitLE(out, codePoint);
        return 2;
    }
    uint32_t offset = codePoint - kFirstSupplementary;
    putUnitLE(out, 0xD800 | offset >> 10);
    putUnitLE(out + 2, 0xDC00 | (offset & 0x3FF));
    return 4;
}

} // namespace

extern "C" {

int SM_Utf8SeqLen(uint8_t lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xC0) {
        return -1;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    if (lead < 0xF8) {
        return 4;
    }
    return -1;
}

int SM_Utf8DecodeChar(const uint8_t *text, uint32_t *codePoint) {
    if (text == nullptr || codePoint == nullptr) {
        return 0;
    }
    int length = SM_Utf8SeqLen(text[0]);
    if (length < 0) {
        return 0;
    }
    uint32_t value = text[0] & kLeadPayloadMask[length];
    // Stops at the first byte that is no continuation, so a terminator inside
    // a sequence ends the reading.
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(text[i])) {
            return 0;
        }
        value = value << 6 | (text[i] & 0x3F);
    }
    if (value < kShortestFormMinimum[length] || !isScalarValue(value)) {
        return 0;
    }
    *codePoint = value;
    return length;
}

int SM_Utf8ToUtf16(const char *text, uint8_t *out, uint32_t outSize) {
    if (text == nullptr || out == nullptr) {
        return 0;
    }
    const auto *next = reinterpret_cast<const uint8_t *>(text);
    uint32_t written = 0;
    while (*next != 0) {
        uint32_t codePoint = 0;
        int length = SM_Utf8DecodeChar(next, &codePoint);
        if (length == 0) {
            return 0;
        }
        uint32_t needed = codePoint < kFirstSupplementary ? 2 : 4;
        if (outSize - written < needed) {
            return 0;
        }
        written += putUtf16(out + written, codePoint);
        next += length;
    }
    return static_cast<int>(written);
}

} // extern "C"
