// Every drawing of the module goes through these shims, which decide by the
// open mode whether a request reaches the host's callbacks.
#ifndef TAVELLO_PLAY_CAPTION_CAPTION_DRAW_H
#define TAVELLO_PLAY_CAPTION_CAPTION_DRAW_H

#include "play/caption/caption_osd.h"

namespace tavello::caption::draw {

// Whether the host filled the slots each decoder draws through.
bool HasSubtitleSlots();
bool HasTeletextSlots();

// Straight to the slots, whatever the mode.
void OpenSlot();
void CloseSlot();
void ClearWholePlaneSlot();

// Forwarded only while a mode is open.
void Bitmap(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
            const Bitmap_T *bitmap);
void SubtitleImage(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
                   uint32_t size, const uint8_t *image);
void FillBox(const Rect_T *rect, uint32_t colour);

// Clipped to the caption plane, forwarded in the subtitle modes (3 and 4)
// only; a rectangle that starts outside the plane is dropped.
void ClearRect(const Rect_T &rect);

// The output flag (initially set): show calls the show slot when the flag is
// clear, hide the hide slot when it is set.
void ShowStep();
void HideStep();

} // namespace tavello::caption::draw

#endif
