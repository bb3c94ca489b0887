// Showing subtitle images on time: the display timer task takes the audio
// clock, shows the display items that are due and clears the display after
// the page time-out.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_DISPLAY_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_DISPLAY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Creates the audio clock, the display-item ring, the time-out timer and the
// display timer task; 0, or -1 on a failure.
int InitDisplay(void);
void sub_timer(void *arg);

#ifdef __cplusplus
}

namespace tavello::caption::display {

// Sets palette entry index from a CLUT colour (Y, Cr, Cb, T in the bytes
// from the most significant down).
void ConvertClutEntry(uint32_t index, uint32_t ycrcbt);

} // namespace tavello::caption::display
#endif

#endif
