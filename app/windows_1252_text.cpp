/*
 * Decodes Windows-1252 bytes with a small table and a direct cast, so neither a system codec nor
 * the locale has a say in the result.
 */
#include "windows_1252_text.h"

#include <cstring>

namespace {

// The characters of the bytes 0x80 to 0x9F; the other bytes are their own
// code points (Latin-1).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString Windows1252ToQString(const char *text, size_t length) {
    if (text == nullptr) {
        return QString();
    }
    // The search is bounded by length, so a text without a NUL byte is decoded in full.
    const void *end = std::memchr(text, 0, length);
    const size_t count =
        end != nullptr ? static_cast<size_t>(static_cast<const char *>(end) - text) : length;
    QString result;
    result.reserve(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        // A plain char may be negative, and the cast brings it to 0 to 255. Byte 0x80 then takes
        // table entry 0, U+20AC, while 0xE4 stays U+00E4.
        const auto byte = static_cast<unsigned char>(text[i]);
        result.append(byte >= 0x80 && byte <= 0x9F ? QChar(kHighControls[byte - 0x80])
                                                   : QChar(byte));
    }
    return result;
}
