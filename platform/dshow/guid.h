// Globally unique identifiers of classes, interfaces, media types and
// parameters, written as their usual text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
#ifndef TAVELLO_DSHOW_GUID_H
#define TAVELLO_DSHOW_GUID_H

#include "com_types.h"

#include <cstring>
#include <functional>
#include <string>

// Holds a GUID as a 16-byte value and turns its usual text into that value during constant
// evaluation. MakeGuid checks the dashes and passes the digit groups to HexValue, which builds
// each number through HexDigit, so a malformed literal in a constexpr constant stops the build.
// Comparison and hashing both work on the raw bytes, so equal GUIDs get equal hashes.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
// The memcmp in operator== and the two 8-byte words in GuidHash rely on this size: 4 + 2 + 2 + 8
// bytes with no padding.
static_assert(sizeof(GUID) == 16, "GUID layout");

typedef GUID IID;
typedef GUID CLSID;
typedef const GUID &REFGUID;
typedef const IID &REFIID;
typedef const CLSID &REFCLSID;

inline bool operator==(const GUID &a, const GUID &b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID &a, const GUID &b) {
    return !(a == b);
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    return a == b;
}

namespace tavello::dshow::detail {

constexpr uint32_t HexDigit(char c) {
    return (c >= '0' && c <= '9')   ? static_cast<uint32_t>(c - '0')
           : (c >= 'a' && c <= 'f') ? static_cast<uint32_t>(c - 'a' + 10)
           : (c >= 'A' && c <= 'F') ? static_cast<uint32_t>(c - 'A' + 10)
                                    : throw "not a hex digit in a GUID";
}

// Most significant digit first: "1F" gives 1, then 1 * 16 + 15 = 31. More than eight digits would
// overflow the 32-bit value.
constexpr uint32_t HexValue(const char *text, int digits) {
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        value = value * 16 + HexDigit(text[i]);
    }
    return value;
}

} // namespace tavello::dshow::detail

// The GUID of its 36-character text (no braces), evaluated at compile time.
constexpr GUID MakeGuid(const char (&text)[37]) {
    using tavello::dshow::detail::HexValue;
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        throw "malformed GUID text";
    }
    // The dashes sit at 8, 13, 18 and 23, so the groups start at 0, 9, 14, 19 and 24. The last two
    // are read byte by byte because Data4 keeps the order of the text.
    return GUID{
        HexValue(text, 8),
        static_cast<uint16_t>(HexValue(text + 9, 4)),
        static_cast<uint16_t>(HexValue(text + 14, 4)),
        {static_cast<uint8_t>(HexValue(text + 19, 2)), static_cast<uint8_t>(HexValue(text + 21, 2)),
         static_cast<uint8_t>(HexValue(text + 24, 2)), static_cast<uint8_t>(HexValue(text + 26, 2)),
         static_cast<uint8_t>(HexValue(text + 28, 2)), static_cast<uint8_t>(HexValue(text + 30, 2)),
         static_cast<uint8_t>(HexValue(text + 32, 2)),
         static_cast<uint8_t>(HexValue(text + 34, 2))}};
}

constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace tavello::dshow {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, for logs and tests.
std::string GuidToString(REFGUID guid);

struct GuidHash {
    size_t operator()(const GUID &guid) const {
        uint64_t words[2];
        std::memcpy(words, &guid, sizeof(words));
        // The multiplication keeps the halves from cancelling: a plain XOR would give 0 for every
        // GUID whose two words are equal.
        return std::hash<uint64_t>()(words[0] ^ (words[1] * 0x9E3779B97F4A7C15ull));
    }
};

} // namespace tavello::dshow

#endif
