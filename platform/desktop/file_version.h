// The text form of a file version: four 16-bit parts held in two 32-bit
// words, the most significant word first.
#ifndef TAVELLO_PLATFORM_DESKTOP_FILE_VERSION_H
#define TAVELLO_PLATFORM_DESKTOP_FILE_VERSION_H

#include <cstdint>
#include <string>

namespace tavello::desktop {

// "major.minor.build.revision" in decimal without leading zeros: the high
// and low halves of mostSignificant, then of leastSignificant.
std::string FormatFileVersion(uint32_t mostSignificant, uint32_t leastSignificant);

} // namespace tavello::desktop

#endif
