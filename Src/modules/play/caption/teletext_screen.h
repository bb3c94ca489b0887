// The teletext screen buffers: the page body below the header row as two
// planes of 492 x 480 bytes (palette indexes, and 1 for glyph foreground
// pixels), written only under the screen lock.
#ifndef TAVELLO_PLAY_CAPTION_TELETEXT_SCREEN_H
#define TAVELLO_PLAY_CAPTION_TELETEXT_SCREEN_H

#include "caption_host.h"
#include "play/caption/caption_osd.h"

#include <stdint.h>

namespace tavello::caption::teletext {

// The page view: a 20-pixel header row drawn directly, and the body.
constexpr uint32_t kPageWidth = 492;
constexpr uint32_t kRowHeight = 20;
constexpr uint32_t kBodyTop = kRowHeight;
constexpr uint32_t kBodyHeight = 480;
constexpr uint32_t kPageHeight = kBodyTop + kBodyHeight;

// Creates the screen lock and both planes; false when either cannot be had.
bool CreateScreen();
// Empties both planes.
void ClearScreen();
// Hands the body to the user interface as one bitmap at (0, 20).
void SendScreen();

CaptionSemaphore ScreenLock();

// A teletext glyph bitmap (8 bits a pixel) over a pixel and a mask plane.
Bitmap_T GlyphBitmap(uint32_t width, uint32_t height, uint8_t *pixels, uint8_t *mask);

// Holds the screen lock for one scope and gives the planes.
class ScreenAccess {
public:
    ScreenAccess();
    uint8_t *Indexes();
    uint8_t *Mask();

private:
    host::Lock lock_;
};

} // namespace tavello::caption::teletext

#endif
