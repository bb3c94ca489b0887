// Text form of GUIDs.
#include "guid.h"

#include <cstdio>

namespace tavello::dshow {

// Formats a GUID as braced upper-case text: 38 characters plus the terminator, so the 40-byte
// buffer holds it without truncation.
std::string GuidToString(REFGUID guid) {
    char text[40];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

} // namespace tavello::dshow
