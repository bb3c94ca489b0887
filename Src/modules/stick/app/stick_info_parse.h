// Reading the stick's "##"-separated answer texts into their records. The
// texts carry a length and no terminator; every read stays inside them, and
// every field is cut to its slot.
#ifndef TAVELLO_STICK_STICK_INFO_PARSE_H
#define TAVELLO_STICK_STICK_INFO_PARSE_H

#include "stick/app/stick_info.h"

#include <cstdint>

namespace tavello::stickinfo {

// Clears the record and fills what the text holds.
void parseDongleInfo(const uint8_t *text, uint32_t length, dongle_info *out);
void parseCustomiseInfo(const uint8_t *text, uint32_t length, customise_info_t *out);

} // namespace tavello::stickinfo

#endif
