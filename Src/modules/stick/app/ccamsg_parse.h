// Checking and parsing one conditional-access message: header, length, CRC,
// then the decoder-control or attributed-display body. The parser only
// decides; the task carries the outcome out.
#ifndef TAVELLO_STICK_CCAMSG_PARSE_H
#define TAVELLO_STICK_CCAMSG_PARSE_H

#include "stick/app/ccamsg.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavello::ccamsg {

// Bytes 0-9 of the option block that every fingerprint carries; the spare
// byte stays 0.
using OptionBlock = std::array<uint8_t, CCAMSG_FP_OPTION_SIZE>;

// Centred, opaque red box, opaque white text.
OptionBlock defaultOptionBlock();

struct ParseOutcome {
    enum class Kind {
        Dropped,     // malformed or not for the player; traced
        ForceScan,   // decoder control: rescan the channels
        Fingerprint, // record to hand to the user interface
        Options,     // the option block was replaced
    };
    Kind kind = Kind::Dropped;
    // Attributed-display messages: their CRC goes into the CRC list.
    bool recordCrc = false;
    uint16_t crc = 0;
    CaMsgInfo_t record{}; // Fingerprint only
};

// CRC-16/ARC: polynomial 0x8005, reflected input and output, initial value
// 0, no final inversion ("123456789" gives 0xBB3D). The messages carry it.
uint16_t crc16Arc(const uint8_t *bytes, size_t length);

// options: the block in force; a fingerprint-options message replaces it.
ParseOutcome CCAMsg_Parse(const uint8_t *message, uint32_t length, OptionBlock &options);

} // namespace tavello::ccamsg

#endif
