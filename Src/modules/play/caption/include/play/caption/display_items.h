// Subtitle images waiting for their presentation time: a ring of display
// items filled by the decoders and emptied by the display timer.
#ifndef TAVELLO_PLAY_CAPTION_DISPLAY_ITEMS_H
#define TAVELLO_PLAY_CAPTION_DISPLAY_ITEMS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DISPLAY_ITEM_SLOTS 100

typedef struct SubtitleDisplayItem {
    uint32_t m_dwPtsLow;    // presentation time, low 32 bits (90 kHz)
    uint32_t m_dwPtsHigh;   // bits 32 and up
    uint32_t m_dwTimeoutMs; // page time-out
    uint8_t *m_pbImage;     // PNG file, owned by the item
    uint32_t m_dwImageSize;
    uint16_t m_wX; // position on the display
    uint16_t m_wY;
    uint16_t m_wDisplayWidth; // the display the position refers to
    uint16_t m_wDisplayHeight;
    uint8_t m_bPending; // 1 while waiting to be shown
    uint8_t m_bClear;   // 1: clear and restart the time-out before this item
    uint8_t spare[2];
} SubtitleDisplayItem;

// Copies the item in; a full ring first drops its oldest item.
void DisplayItem_Put(const SubtitleDisplayItem *item);
// Takes the oldest pending item that is due at the audio time audioPts (its
// PTS reached, or five seconds or more ahead: out of step). 1 when one was
// taken (its image now belongs to the caller), 0 otherwise.
int DisplayItem_Get(uint64_t audioPts, SubtitleDisplayItem *item);
// Drops every pending item whose PTS is above threshold, freeing its image.
void DisplayItem_Flush(uint64_t threshold);

#ifdef __cplusplus
}

namespace tavello::caption::display {

uint64_t ItemPts(const SubtitleDisplayItem &item);
void SetItemPts(SubtitleDisplayItem *item, uint64_t pts);
// Creates the ring's lock and empties the ring; false when the lock cannot be
// had.
bool InitItems();

} // namespace tavello::caption::display
#endif

#endif
