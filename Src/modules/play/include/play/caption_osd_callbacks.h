// The drawing callbacks the user interface registers with the caption glue.
// Each runs on a caption task (or the timer task), must copy what it keeps
// during the call and return at once; a callback is called only while both
// its context and its function are set.
#ifndef TAVELLO_PLAY_CAPTION_OSD_CALLBACKS_H
#define TAVELLO_PLAY_CAPTION_OSD_CALLBACKS_H

#include "play/caption/caption_osd.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*ST_OsdNotifyCallback)(void *context);
typedef int (*ST_TransparentBoxCallback)(void *context, const Rect_T *rect);
typedef void (*ST_FillBoxCallback)(void *context, const Rect_T *rect, uint32_t colour);
typedef void (*ST_DrawBitmapCallback)(void *context, uint16_t displayWidth, uint16_t displayHeight,
                                      uint16_t x, uint16_t y, const Bitmap_T *bitmap);
// image: a PNG file of size bytes, valid only during the call; value is 0.
typedef void (*ST_DrawSubtitleBmpCallback)(void *context, uint16_t displayWidth,
                                           uint16_t displayHeight, uint16_t x, uint16_t y,
                                           uint32_t size, uint32_t value, const uint8_t *image);

void ST_SetOsdShowCallback(void *context, ST_OsdNotifyCallback callback);
void ST_SetOsdHideCallback(void *context, ST_OsdNotifyCallback callback);
void ST_SetOsdOpenCallback(void *context, ST_OsdNotifyCallback callback);
void ST_SetOsdCloseCallback(void *context, ST_OsdNotifyCallback callback);
void ST_SetOsdReserved1Callback(void *context, ST_OsdNotifyCallback callback);
void ST_SetOsdReserved2Callback(void *context, ST_OsdNotifyCallback callback);
void ST_SetTransparentBoxCallback(void *context, ST_TransparentBoxCallback callback);
void ST_SetFillBoxCallback(void *context, ST_FillBoxCallback callback);
void ST_SetDrawBitmapCallback(void *context, ST_DrawBitmapCallback callback);
void ST_SetDrawSubtitleBmpCallback(void *context, ST_DrawSubtitleBmpCallback callback);

// The forwarders the caption module draws through.
void ST_OsdShow(void);
void ST_OsdHide(void);
void ST_OsdOpen(void);
void ST_OsdClose(void);
void ST_OsdReserved1(void);
void ST_OsdReserved2(void);
int ST_OsdTransparentBox(const Rect_T *rect);
void ST_OsdFillBox(const Rect_T *rect, uint32_t colour);
void ST_OsdDrawBitmap(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
                      const Bitmap_T *bitmap);
void ST_OsdDrawSubtitleBmp(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
                           uint32_t size, uint32_t value, const uint8_t *image);

#ifdef __cplusplus
}
#endif

#endif
