// Reading a PMT section into the play tables: the kind of each elementary
// stream from its type, its language from the ISO 639 descriptor, and the
// teletext pages and subtitling items of its descriptors.
#ifndef TAVELLO_PLAY_PLAY_PMT_H
#define TAVELLO_PLAY_PLAY_PMT_H

#include "play_tables.h"

#include <cstdint>
#include <optional>

namespace tavello::play {

// The kind of a stream type before its descriptors are read.
uint32_t kindOfStreamType(uint8_t streamType);

// Adds the section's streams to tables (emptied by the caller). The program
// number when the section is long enough to carry streams; nothing for a
// section shorter than its own length field says or than its fixed part.
// No read passes the CRC: the stream loop ends there and a descriptor loop
// running past it is cut short and ends the walk.
std::optional<uint16_t> readPmt(PlayTables &tables, const uint8_t *section, uint32_t length);

} // namespace tavello::play

#endif
