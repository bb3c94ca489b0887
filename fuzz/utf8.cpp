// Fuzz target for the text conversions of the runtime: UTF-8 decoding, UTF-8
// to UTF-16LE, and the UTF-16LE to UTF-8 step of opening files by wide path.
// The input is read both as UTF-8 text and as UTF-16LE units; whatever two
// conversions accept must round-trip unchanged.
#include "osal.h"
#include "runtime/sm_utf8.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkDecodeChar(const uint8_t *text) {
    uint32_t codePoint = 0;
    int length = SM_Utf8DecodeChar(text, &codePoint);
    require(length >= 0 && length <= 4);
    if (length > 0) {
        require(length == SM_Utf8SeqLen(text[0]));
        require(codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint >= 0xE000));
    }
}

// UTF-16LE bytes (without terminator) as zero-terminated units.
std::vector<uint16_t> unitsOf(const uint8_t *bytes, size_t byteCount) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i + 1 < byteCount; i += 2) {
        units.push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    units.push_back(0);
    return units;
}

void checkUtf8ToUtf16(const char *text, uint8_t smallSize) {
    size_t textLength = std::strlen(text);
    // Every byte of UTF-8 gives at most two bytes of UTF-16.
    std::vector<uint8_t> large(textLength * 2 + 2, 0);
    int written = SM_Utf8ToUtf16(text, large.data(), static_cast<uint32_t>(large.size()));
    require(written >= 0 && written % 2 == 0 && static_cast<size_t>(written) <= textLength * 2);

    std::vector<uint8_t> small(smallSize + 1u, 0xA5);
    int smallWritten = SM_Utf8ToUtf16(text, small.data(), smallSize);
    require(small[smallSize] == 0xA5);
    if (written > 0 && written <= smallSize) {
        require(smallWritten == written && std::memcmp(small.data(), large.data(), written) == 0);
    } else {
        require(smallWritten == 0);
    }

    if (written > 0) {
        std::vector<uint16_t> units = unitsOf(large.data(), static_cast<size_t>(written));
        std::vector<char> back(textLength + 1);
        require(OSAL_Utf16ToUtf8(units.data(), back.data(), back.size()) ==
                static_cast<int>(textLength));
        require(std::memcmp(back.data(), text, textLength + 1) == 0);
    }
}

void checkUtf16ToUtf8(const uint8_t *data, size_t size) {
    std::vector<uint16_t> units = unitsOf(data, size);
    size_t unitCount = 0;
    while (units[unitCount] != 0) {
        ++unitCount;
    }
    std::vector<char> utf8(unitCount * 3 + 1);
    int length = OSAL_Utf16ToUtf8(units.data(), utf8.data(), utf8.size());
    if (length <= 0) {
        require(length == 0 || length == -1);
        return;
    }
    require(static_cast<size_t>(length) < utf8.size() && utf8[length] == '\0');
    std::vector<uint8_t> again(unitCount * 2, 0);
    int written = SM_Utf8ToUtf16(utf8.data(), again.data(), static_cast<uint32_t>(again.size()));
    require(static_cast<size_t>(written) == unitCount * 2);
    require(std::memcmp(again.data(), data, again.size()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> text(data, data + size);
    text.push_back(0);
    checkDecodeChar(text.data());
    uint8_t smallSize = size > 0 ? data[0] : 0;
    checkUtf8ToUtf16(reinterpret_cast<const char *>(text.data()), smallSize);
    checkUtf16ToUtf8(data, size);
    return 0;
}
