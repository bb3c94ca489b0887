// The caption module's drawing callbacks of the controller: teletext blocks
// and subtitle regions go into the caption planes, encoded subtitle images
// into a fresh array for the subtitle overlay.
#include "controller_callback_guard.h"
#include "kv_controller.h"

#include <QDebug>
#include <QMetaMethod>

#include <cstring>
#include <new>

void KvController::CaptionNotifyCallback(void *) {}

// The slot (direct) keeps the rectangle's address for its next repaint; the
// subtitle plane and mask are cleared after it.
int KvController::TransparentBoxCallback(void *context, const Rect_T *rect) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        std::lock_guard<std::mutex> lock(controller->m_planesLock);
        emit controller->TransparentBoxSig(controller->m_planes.SetRectangle(rect));
        controller->m_planes.ClearSubtitle();
    }
    return 0;
}

void KvController::FillBoxCallback(void *context, const Rect_T *rect, uint32_t colour) {
    ControllerCallbackGuard guard(context);
    if (KvController *controller = guard.Controller()) {
        auto copy = std::make_shared<Rect_T>(rect != nullptr ? *rect : Rect_T{});
        const long xColor = static_cast<long>(colour);
        controller->Deliver(
            [controller, copy, xColor] { emit controller->FillBoxSig(copy.get(), xColor); });
    }
}

void KvController::DrawBitmapCallback(void *context, uint16_t w, uint16_t h, uint16_t x, uint16_t y,
                                      const Bitmap_T *bitmap) {
    ControllerCallbackGuard guard(context);
    KvController *controller = guard.Controller();
    if (controller == nullptr || bitmap == nullptr) {
        return;
    }
    if (bitmap->kind == CAPTION_BITMAP_TELETEXT) {
        controller->DrawTeletextBlock(x, y, *bitmap);
    } else if (bitmap->kind == kBitmapKindSubtitleRegion) {
        controller->DrawSubtitleRegion(w, h, x, y,
                                       *reinterpret_cast<const SubtitleRegionBitmap *>(bitmap));
    }
}

// The view reads the glyph planes under the planes lock when its slot runs;
// it gets a descriptor of its own.
void KvController::DrawTeletextBlock(uint16_t x, uint16_t y, const Bitmap_T &bitmap) {
    std::shared_ptr<Bitmap_T> descriptor;
    {
        std::lock_guard<std::mutex> lock(m_planesLock);
        if (!m_planes.DrawTeletextBlock(x, y, bitmap)) {
            return;
        }
        descriptor = std::make_shared<Bitmap_T>(m_planes.Descriptor()->bitmap);
    }
    Deliver([this, x, y, descriptor] { emit DrawBitmapSig(x, y, descriptor.get()); });
}

// Regions accumulate in the plane; the overlay is told after the last one of
// a set, and its slot copies the planes before the lock is left.
void KvController::DrawSubtitleRegion(uint16_t w, uint16_t h, uint16_t x, uint16_t y,
                                      const SubtitleRegionBitmap &region) {
    std::lock_guard<std::mutex> lock(m_planesLock);
    if (m_planes.DrawSubtitleRegion(w, h, x, y, region) && region.bitmap.last != 0) {
        emit DrawSubtitleBitmap(w, h, x, y, &m_planes.Descriptor()->bitmap);
    }
}

// The connected slot owns the array; with none connected it is freed here.
void KvController::SubtitleBufferCallback(void *context, uint16_t w, uint16_t h, uint16_t x,
                                          uint16_t y, uint32_t size, uint32_t sizeHigh,
                                          const uint8_t *image) {
    ControllerCallbackGuard guard(context);
    KvController *controller = guard.Controller();
    if (controller == nullptr) {
        return;
    }
    const uint64_t count = uint64_t{sizeHigh} << 32 | size;
    if (image == nullptr || count == 0 || count > kMaxSubtitleImageBytes) {
        qDebug("KvController: subtitle image of %llu bytes dropped",
               static_cast<unsigned long long>(count));
        return;
    }
    auto *array = new (std::nothrow) uint8_t[count];
    if (array == nullptr) {
        qDebug("KvController: no memory for a subtitle image of %llu bytes",
               static_cast<unsigned long long>(count));
        return;
    }
    std::memcpy(array, image, count);
    // Under the planes lock, so that a slot disconnected under it is either
    // called (and owns the array) or was gone before the check.
    std::lock_guard<std::mutex> lock(controller->m_planesLock);
    const bool handedOver =
        controller->isSignalConnected(QMetaMethod::fromSignal(&KvController::DrawSubtitleBmp));
    emit controller->DrawSubtitleBmp(w, h, x, y, static_cast<qlonglong>(count), array);
    if (!handedOver) {
        delete[] array;
    }
}
