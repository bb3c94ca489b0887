// CLUTs of the epoch: found or created with the default tables by region
// compositions, given private tables by CLUT definitions.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_CLUT_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_CLUT_H

#include "subtitle_records.h"

namespace tavello::caption::subtitle {

constexpr uint16_t kDefaultEntryVersion = 0xFFFF;

// Entries of the table of a region of the given depth; 0 for another depth.
uint32_t ClutEntries(uint8_t depth);
// The table index (kClut2Bit...) for a depth of 2, 4 or 8.
ClutTable ClutTableFor(uint8_t depth);

// Null when the composition buffer is full.
Clut *FindOrCreateClut(uint8_t id);

} // namespace tavello::caption::subtitle

#endif
