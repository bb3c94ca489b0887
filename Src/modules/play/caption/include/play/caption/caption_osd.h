// The screen side of the caption module: the drawing callbacks the host
// gives it, and the records they carry.
#ifndef TAVELLO_PLAY_CAPTION_CAPTION_OSD_H
#define TAVELLO_PLAY_CAPTION_CAPTION_OSD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Width and height of the caption plane that rectangles are clipped to.
#define CAPTION_PLANE_WIDTH 720
#define CAPTION_PLANE_HEIGHT 576

typedef struct Rect_T {
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
} Rect_T;

#define CAPTION_BITMAP_HEADER 2
#define CAPTION_BITMAP_TELETEXT 1

// A glyph bitmap of the teletext renderer: palette indexes and a mask plane
// of the same size, 1 where a glyph pixel is set. Both planes belong to the
// module and are valid only during the callback.
typedef struct Bitmap_T {
    uint32_t header; // always 2
    uint32_t kind;   // 1: teletext glyph bitmap
    uint32_t x;
    uint32_t y;
    uint32_t width;  // pixels per row, bytes per row of both planes
    uint32_t height; // rows
    uint8_t depth;   // 8
    uint8_t last;
    uint8_t spare[2];
    uint8_t *pixels;
    uint8_t *mask;
} Bitmap_T;

typedef struct CaptionOsdCallbacks {
    void (*show)(void);
    void (*hide)(void);
    void (*open)(void);
    void (*close)(void);
    void (*reserved1)(void);
    void (*reserved2)(void);
    int (*transparentBox)(const Rect_T *rect);
    void (*fillBox)(const Rect_T *rect, uint32_t colour);
    void (*drawBitmap)(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
                       const Bitmap_T *bitmap);
    // value is always 0; image is an encoded image of size bytes.
    void (*drawSubtitleImage)(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
                              uint32_t size, uint32_t value, const uint8_t *image);
} CaptionOsdCallbacks;

// Given once, before the decoders are initialised; the table is copied.
void module_SetOsdCallbacks(const CaptionOsdCallbacks *callbacks);

#ifdef __cplusplus
static_assert(sizeof(Rect_T) == 8, "Rect_T layout");
#endif

#ifdef __cplusplus
}
#endif

#endif
