// Reading the stick's identity from its answer texts and an image's
// parameters from the user interface's text.
#ifndef TAVELLO_STICK_UPGRADE_IDENTITY_H
#define TAVELLO_STICK_UPGRADE_IDENTITY_H

#include "stick/app/upgrade.h"

#include <cstdint>
#include <optional>

namespace tavello::upgrade {

// The stick type answer: hexadecimal groups of type (must be "0041"),
// hardware version, variant, manufacturer id (4 characters each), a flag (2)
// and, when the flag is "01" and the text goes on, the sub-variant (4).
// The identity without its sequence number (0); nothing for another type,
// a text too short for the groups or a group that is no hexadecimal number.
std::optional<SAS_UPGRADE_Identity_t> readStickType(const uint8_t *text, uint32_t length);

// The loader sequence number of the device information: the decimal digits
// (at most three) after the last "-" of its second field; 0 (unknown) when
// that field holds no "-".
uint16_t readSequenceNumber(const uint8_t *text, uint32_t length);

// Up to five decimal numbers separated by "#": manufacturer id, hardware
// version, variant, sub-variant, loader sequence number. Missing numbers
// read as 0; a number above 0xFFFF reads as 0xFFFF, which no comparison
// accepts.
SAS_UPGRADE_Identity_t readImageParameters(const uint8_t *text, uint32_t length);

// Hardware version 0 and 0xFFFF mark parameters that describe no image.
bool describesImage(const SAS_UPGRADE_Identity_t &image);

// The groups that tell one stick model from another.
bool sameModel(const SAS_UPGRADE_Identity_t &a, const SAS_UPGRADE_Identity_t &b);

} // namespace tavello::upgrade

#endif
