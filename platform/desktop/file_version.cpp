#include "file_version.h"

namespace tavello::desktop {

std::string FormatFileVersion(uint32_t mostSignificant, uint32_t leastSignificant) {
    return std::to_string(mostSignificant >> 16) + '.' + std::to_string(mostSignificant & 0xFFFFu) +
           '.' + std::to_string(leastSignificant >> 16) + '.' +
           std::to_string(leastSignificant & 0xFFFFu);
}

} // namespace tavello::desktop
