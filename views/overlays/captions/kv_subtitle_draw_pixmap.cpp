/*
 * Copies a subtitle page into a pending buffer on the handing-over thread, moves it to a work
 * buffer on the render thread and turns that into an ARGB picture there. The base class decides
 * when each step runs and holds the page mutex around the pending buffer. The work buffer belongs
 * to the render thread alone, so drawing needs no lock. A page that cannot be drawn gives a null
 * image, and then no signal is sent.
 */
#include "kv_subtitle_draw_pixmap.h"

#include "caption_planes.h"
#include "kv_controller.h"
#include "subtitle_region_bitmap.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

void KvSubtitleDrawPixmap::Page::Zero() {
    // The planes keep their size and the header fields keep their values; only the contents become
    // zero.
    std::fill(index.begin(), index.end(), 0);
    std::fill(mask.begin(), mask.end(), 0);
    std::fill(clut.begin(), clut.end(), 0);
}

KvSubtitleDrawPixmap::KvSubtitleDrawPixmap(QObject *parent) : CaptionRenderThread(parent) {}

KvSubtitleDrawPixmap::~KvSubtitleDrawPixmap() {
    // The thread must have ended before the members go, because its loop calls this class's
    // overrides and reads both pages.
    StopDraw();
    wait();
}

bool KvSubtitleDrawPixmap::SetBitmap(unsigned short w, unsigned short h, unsigned short,
                                     unsigned short, Bitmap_T *bitmap) {
    if (w == 0 || h == 0 || w > CaptionPlanes::kSubtitleMaxWidth ||
        h > CaptionPlanes::kSubtitleMaxHeight) {
        qDebug("KvSubtitleDrawPixmap: subtitle page of %ux%u dropped", unsigned(w), unsigned(h));
        return false;
    }
    std::lock_guard<std::mutex> lock(PageMutex());
    m_displayWidth = w;
    m_displayHeight = h;
    m_source = bitmap;
    if (bitmap != nullptr) {
        // The planes are measured by the display size, not by the bitmap's own width and height:
        // 720 x 576 copies 414720 bytes from each, so both source planes must hold that many.
        const size_t bytes = size_t{w} * h;
        m_pending.header = bitmap->header;
        m_pending.kind = bitmap->kind;
        m_pending.x = bitmap->x;
        m_pending.y = bitmap->y;
        m_pending.width = bitmap->width;
        m_pending.height = bitmap->height;
        m_pending.depth = bitmap->depth;
        // After a take these vectors are the old work planes, perhaps of another size; assign
        // resizes them and leaves zeros where a source plane is null.
        m_pending.index.assign(bytes, 0);
        m_pending.mask.assign(bytes, 0);
        if (bitmap->pixels != nullptr) {
            std::memcpy(m_pending.index.data(), bitmap->pixels, bytes);
        }
        if (bitmap->mask != nullptr) {
            std::memcpy(m_pending.mask.data(), bitmap->mask, bytes);
        }
        const auto *region = reinterpret_cast<const SubtitleRegionBitmap *>(bitmap);
        std::memcpy(m_pending.clut.data(), region->clut, kClutBytes);
        m_pending.displayWidth = w;
        m_pending.displayHeight = h;
    }
    MarkPending();
    return true;
}

void KvSubtitleDrawPixmap::ClearBitmap() {
    ClearPages(m_controller, &KvController::ClearSubtitlePlanes, true);
}

void KvSubtitleDrawPixmap::ZeroPendingPage() {
    m_pending.Zero();
}

void KvSubtitleDrawPixmap::ZeroWorkPage() {
    m_work.Zero();
}

void KvSubtitleDrawPixmap::TakePendingPage() {
    m_work.header = m_pending.header;
    m_work.kind = m_pending.kind;
    m_work.x = m_pending.x;
    m_work.y = m_pending.y;
    m_work.width = m_pending.width;
    m_work.height = m_pending.height;
    m_work.depth = m_pending.depth;
    // The pending planes are remade by the next hand-over.
    m_work.index.swap(m_pending.index);
    // Swapping avoids copying the planes under the mutex; the colour table below is only 1024
    // bytes and is copied.
    m_work.mask.swap(m_pending.mask);
    m_work.clut = m_pending.clut;
    m_work.displayWidth = m_pending.displayWidth;
    m_work.displayHeight = m_pending.displayHeight;
}

void KvSubtitleDrawPixmap::RenderWorkPage() {
    const QImage picture = DrawPixmap();
    if (!picture.isNull()) {
        emit UpdateSubtitlePixmap(picture, static_cast<int>(m_work.x), static_cast<int>(m_work.y),
                                  picture.width(), picture.height());
    }
}

QImage KvSubtitleDrawPixmap::DrawPixmap() {
    m_currentKind = static_cast<int>(m_work.kind);
    const size_t bytes = size_t(m_work.displayWidth) * size_t(m_work.displayHeight);
    // The size check keeps RenderPage, which has no bounds checks of its own, within both planes.
    if (m_work.kind != kBitmapKindSubtitleRegion || bytes == 0 || m_work.index.size() < bytes ||
        m_work.mask.size() < bytes) {
        return QImage();
    }
    return RenderPage(m_work.index.data(), m_work.mask.data(), m_work.clut.data(),
                      m_work.displayWidth, m_work.displayHeight);
}

QImage KvSubtitleDrawPixmap::RenderPage(const uint8_t *index, const uint8_t *mask,
                                        const uint8_t *clut, int w, int h) {
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int i = 0; i < h; ++i) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(i));
        const size_t row = size_t(i) * size_t(w);
        for (int j = 0; j < w; ++j) {
            const size_t p = row + size_t(j);
            // Each entry is four bytes in the order red, green, blue, alpha: index 5 starts at
            // byte 20 and has its alpha at byte 23.
            const uint8_t *colour = clut + size_t{index[p]} * 4;
            line[j] = qRgba(colour[0], colour[1], colour[2], mask[p] != 0 ? colour[3] : 1);
        }
    }
    return picture;
}
