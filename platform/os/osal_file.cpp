// Opening files by UTF-16LE path: the path is turned into UTF-8, the file
// system's own encoding, and handed to fopen.
#include "osal.h"

#include <string>

namespace {

constexpr uint32_t kHighSurrogateFirst = 0xD800;
constexpr uint32_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kSurrogateEnd = 0xE000;

// The path comes as bytes in little-endian order whatever the host's order.
uint32_t unitAt(const uint16_t *path, size_t index) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(path + index);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8;
}

bool isHighSurrogate(uint32_t unit) {
    return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst;
}

bool isLowSurrogate(uint32_t unit) {
    return unit >= kLowSurrogateFirst && unit < kSurrogateEnd;
}

// Reads the code point at *index and moves past it; false for a lone
// surrogate.
bool nextCodePoint(const uint16_t *path, size_t *index, uint32_t *codePoint) {
    uint32_t unit = unitAt(path, *index);
    if (isLowSurrogate(unit)) {
        return false;
    }
    if (!isHighSurrogate(unit)) {
        *codePoint = unit;
        *index += 1;
        return true;
    }
    uint32_t low = unitAt(path, *index + 1);
    if (!isLowSurrogate(low)) {
        return false;
    }
    *codePoint = 0x10000 + ((unit - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst);
    *index += 2;
    return true;
}

// Writes the UTF-8 form of codePoint into encoded; its length (1-4).
size_t encodeUtf8(uint32_t codePoint, char encoded[4]) {
    if (codePoint < 0x80) {
        encoded[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        encoded[0] = static_cast<char>(0xC0 | codePoint >> 6);
        encoded[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        encoded[0] = static_cast<char>(0xE0 | codePoint >> 12);
        encoded[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        encoded[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    encoded[0] = static_cast<char>(0xF0 | codePoint >> 18);
    encoded[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    encoded[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    encoded[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

size_t unitCount(const uint16_t *path) {
    size_t count = 0;
    while (unitAt(path, count) != 0) {
        ++count;
    }
    return count;
}

} // namespace

extern "C" {

int OSAL_Utf16ToUtf8(const uint16_t *path, char *out, size_t outSize) {
    if (path == nullptr || out == nullptr || outSize == 0) {
        return -1;
    }
    size_t written = 0;
    size_t index = 0;
    while (unitAt(path, index) != 0) {
        uint32_t codePoint = 0;
        if (!nextCodePoint(path, &index, &codePoint)) {
            return -1;
        }
        char encoded[4];
        size_t length = encodeUtf8(codePoint, encoded);
        if (written + length >= outSize) {
            return -1;
        }
        for (size_t i = 0; i < length; ++i) {
            out[written++] = encoded[i];
        }
    }
    out[written] = '\0';
    return static_cast<int>(written);
}

FILE *OSAL_FOpenW(const uint16_t *path, const char *mode) {
    if (path == nullptr || mode == nullptr) {
        return nullptr;
    }
    // A unit takes at most three UTF-8 bytes (a surrogate pair four for two).
    std::string utf8(unitCount(path) * 3 + 1, '\0');
    if (OSAL_Utf16ToUtf8(path, utf8.data(), utf8.size()) < 0) {
        return nullptr;
    }
    return fopen(utf8.c_str(), mode);
}

} // extern "C"
