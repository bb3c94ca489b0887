// The caption module's mode machine: at most one kind of caption is open at
// a time, and PES packets go to the decoder of the open mode.
#ifndef TAVELLO_PLAY_CAPTION_CAPTION_MODE_H
#define TAVELLO_PLAY_CAPTION_CAPTION_MODE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    DAFAULT_MODE = 0, // nothing open
    TELECAPTION_MODE = 1,
    VIDEOCAPTION_MODE = 2, // no decoder: its open is always refused
    SUBTITLETEXT_MODE = 3,
    SUBTITLEBITMAP_MODE = 4,
};

// 0, or -1 while a mode is open, for modes 0 and 2 and for a mode whose
// decoder is not initialised.
int ObjectOpen(uint32_t mode);
// 0, or -1 when no mode is open.
int ObjectClose(void);
uint32_t module_GetMode(void);

// Hands one PES packet to the decoder of the open mode: -1 with no mode open
// or an uninitialised decoder, else 0 (a decoder's own refusal is not passed
// on).
int module_FeedPes(const uint8_t *data, uint32_t length);

#ifdef __cplusplus
}

namespace tavello::caption {

// Which decoders of the module are initialised; a mode opens only when its
// decoder is.
void MarkDecoderInitialised(uint32_t mode);
bool IsDecoderInitialised(uint32_t mode);

} // namespace tavello::caption
#endif

#endif
