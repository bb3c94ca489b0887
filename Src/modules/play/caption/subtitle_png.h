// The subtitle image writer: a palette-indexed, bit-packed pixel area becomes
// an RGBA PNG file in memory, stored (uncompressed) so that no compression
// library is needed.
#ifndef TAVELLO_PLAY_CAPTION_SUBTITLE_PNG_H
#define TAVELLO_PLAY_CAPTION_SUBTITLE_PNG_H

#include "play/caption/caption_palette.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Sources are converted up to this size; larger ones are clipped to their
// first columns and rows.
#define SUBTITLE_PNG_MAX_WIDTH 1920
#define SUBTITLE_PNG_MAX_HEIGHT 1080

typedef struct SubtitleImageSource {
    // Rows one after the other with no gap; within a byte the leftmost pixel
    // is in the most significant bits.
    const uint8_t *pixels;
    uint32_t width;
    uint32_t height;
    uint32_t bitsPerPixel; // 1, 2, 4 or 8; a larger value is taken as 8
    const CaptionPaletteEntry *palette;
} SubtitleImageSource;

// 0 with the PNG (from the host's memory, the caller frees it) and its size;
// -1 for a missing argument, an empty image, a pixel size other than those
// above, or when memory cannot be had.
int subtitleBitmapToPng(const SubtitleImageSource *source, uint8_t **image, uint32_t *size);

// Writes a PNG of width x height pixels (4-byte RGBA with alpha 1, 3-byte RGB
// with alpha 0) into buffer; the bytes written, 0 when room is too small.
size_t PNG_Write(uint8_t *buffer, size_t room, uint32_t width, uint32_t height,
                 const uint8_t *pixels, int alpha);

#ifdef __cplusplus
}
#endif

#endif
