// The drawing forwarders: each passes the module's request to the (context,
// callback) pair the user interface registered for it.
#include "play/caption_osd_callbacks.h"

#include <mutex>

namespace tavello::play {
namespace {

// Keeps one (context, callback) pair for each drawing request and calls the matching pair whenever
// the module asks for that drawing. The setters replace a pair through Register; the request
// functions go through Forward, which copies the pair with Current and calls it on the requesting
// thread. One mutex guards all the pairs, but only while a pair is stored or copied. A request
// whose pair is not complete does nothing, so the order of registration and drawing is free.
template <typename Callback> struct Registration {
    void *context = nullptr;
    Callback callback = nullptr;
};

std::mutex g_registrationLock;
Registration<ST_OsdNotifyCallback> g_show;
Registration<ST_OsdNotifyCallback> g_hide;
Registration<ST_OsdNotifyCallback> g_open;
Registration<ST_OsdNotifyCallback> g_close;
Registration<ST_OsdNotifyCallback> g_reserved1;
Registration<ST_OsdNotifyCallback> g_reserved2;
Registration<ST_TransparentBoxCallback> g_transparentBox;
Registration<ST_FillBoxCallback> g_fillBox;
Registration<ST_DrawBitmapCallback> g_drawBitmap;
Registration<ST_DrawSubtitleBmpCallback> g_drawSubtitleBmp;

template <typename Callback>
void Register(Registration<Callback> &registration, void *context, Callback callback) {
    std::lock_guard<std::mutex> lock(g_registrationLock);
    // Both halves change in one hold of the lock, so a request cannot meet the new context with
    // the old callback. The previous pair is overwritten, not chained.
    registration = Registration<Callback>{context, callback};
}

// A copy taken under the lock; the callback runs without it.
template <typename Callback>
Registration<Callback> Current(const Registration<Callback> &registration) {
    std::lock_guard<std::mutex> lock(g_registrationLock);
    return registration;
}

// The result type is taken from the callback, so one template serves requests with and without a
// result. Because the call works on a copy, a callback may register pairs itself without blocking
// on the lock. A request that copied the old pair just before a setter ran still calls it
// afterwards, so the old context has to outlive such a call.
template <typename Callback, typename... Args>
auto Forward(const Registration<Callback> &registration, Args... args)
    -> decltype(registration.callback(nullptr, args...)) {
    Registration<Callback> pair = Current(registration);
    // A null context counts as not registered, even with a valid callback; passing null for either
    // one switches the request off.
    if (pair.context == nullptr || pair.callback == nullptr) {
        // Gives a zero value of the result type, or nothing for void: with no pair set,
        // ST_OsdTransparentBox returns 0.
        return decltype(pair.callback(nullptr, args...))();
    }
    return pair.callback(pair.context, args...);
}

} // namespace
} // namespace tavello::play

extern "C" {

using namespace tavello::play;

void ST_SetOsdShowCallback(void *context, ST_OsdNotifyCallback callback) {
    Register(g_show, context, callback);
}

void ST_SetOsdHideCallback(void *context, ST_OsdNotifyCallback callback) {
    Register(g_hide, context, callback);
}

void ST_SetOsdOpenCallback(void *context, ST_OsdNotifyCallback callback) {
    Register(g_open, context, callback);
}

void ST_SetOsdCloseCallback(void *context, ST_OsdNotifyCallback callback) {
    Register(g_close, context, callback);
}

void ST_SetOsdReserved1Callback(void *context, ST_OsdNotifyCallback callback) {
    Register(g_reserved1, context, callback);
}

void ST_SetOsdReserved2Callback(void *context, ST_OsdNotifyCallback callback) {
    Register(g_reserved2, context, callback);
}

void ST_SetTransparentBoxCallback(void *context, ST_TransparentBoxCallback callback) {
    Register(g_transparentBox, context, callback);
}

void ST_SetFillBoxCallback(void *context, ST_FillBoxCallback callback) {
    Register(g_fillBox, context, callback);
}

void ST_SetDrawBitmapCallback(void *context, ST_DrawBitmapCallback callback) {
    Register(g_drawBitmap, context, callback);
}

void ST_SetDrawSubtitleBmpCallback(void *context, ST_DrawSubtitleBmpCallback callback) {
    Register(g_drawSubtitleBmp, context, callback);
}

void ST_OsdShow(void) {
    Forward(g_show);
}

void ST_OsdHide(void) {
    Forward(g_hide);
}

void ST_OsdOpen(void) {
    Forward(g_open);
}

void ST_OsdClose(void) {
    Forward(g_close);
}

void ST_OsdReserved1(void) {
    Forward(g_reserved1);
}

void ST_OsdReserved2(void) {
    Forward(g_reserved2);
}

int ST_OsdTransparentBox(const Rect_T *rect) {
    // A null rectangle gives the same 0 as an unregistered callback, so callers cannot tell the
    // two apart.
    return rect != nullptr ? Forward(g_transparentBox, rect) : 0;
}

void ST_OsdFillBox(const Rect_T *rect, uint32_t colour) {
    if (rect != nullptr) {
        Forward(g_fillBox, rect, colour);
    }
}

void ST_OsdDrawBitmap(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
                      const Bitmap_T *bitmap) {
    if (bitmap != nullptr) {
        Forward(g_drawBitmap, displayWidth, displayHeight, x, y, bitmap);
    }
}

void ST_OsdDrawSubtitleBmp(uint16_t displayWidth, uint16_t displayHeight, uint16_t x, uint16_t y,
                           uint32_t size, uint32_t value, const uint8_t *image) {
    // Only the image pointer is tested; position, size and value reach the callback as given.
    if (image != nullptr) {
        Forward(g_drawSubtitleBmp, displayWidth, displayHeight, x, y, size, value, image);
    }
}

} // extern "C"
