/*
 * Copies teletext pages of a fixed size from the controller's planes to a pending page, then to a
 * work page, and draws that with the current palette and transparency. The palette is shared
 * between threads under the page mutex, while the alpha settings are atomics. Each page also
 * records whether its planes are all zero, which lets repeated clears cost nothing.
 */
#include "kv_teletext_draw_pixmap.h"

#include "kv_controller.h"

#include <cstring>

void KvTeletextDrawPixmap::Page::Zero() {
    // Skipping relies on the mark being exact, so code that writes into a plane has to set clear
    // to false.
    if (clear) {
        return;
    }
    std::memset(index.get(), 0, kPlaneBytes);
    std::memset(flag.get(), 0, kPlaneBytes);
    clear = true;
}

KvTeletextDrawPixmap::KvTeletextDrawPixmap(QObject *parent) : CaptionRenderThread(parent) {}

KvTeletextDrawPixmap::~KvTeletextDrawPixmap() {
    // Ends the loop while the pages and the overrides it uses still exist.
    StopDraw();
    wait();
}

void KvTeletextDrawPixmap::SetPalette(const CaptionPaletteEntry *palette) {
    std::lock_guard<std::mutex> lock(PageMutex());
    for (size_t k = 0; k < m_palette.size(); ++k) {
        for (size_t c = 0; c < 4; ++c) {
            // A null palette sets every entry to zero.
            m_palette[k][c] = palette != nullptr ? palette[k][c] : 0;
        }
    }
}

void KvTeletextDrawPixmap::SetBitmap(unsigned short, unsigned short, Bitmap_T *bitmap) {
    std::unique_lock<std::mutex> planes;
    if (m_controller != nullptr) {
        // Held until the copies below are done, since the bitmap points into planes that the
        // controller may change.
        planes = std::unique_lock<std::mutex>(m_controller->PlanesLock());
    }
    std::lock_guard<std::mutex> lock(PageMutex());
    m_source = bitmap;
    if (bitmap != nullptr) {
        m_pending.header = bitmap->header;
        m_pending.kind = bitmap->kind;
        m_pending.width = bitmap->width;
        m_pending.height = bitmap->height;
        m_pending.depth = bitmap->depth;
        // Zeroing first leaves a plane blank when its source pointer is null.
        m_pending.Zero();
        if (bitmap->pixels != nullptr) {
            // The copy is 492 x 500 = 246000 bytes whatever width and height the record gives.
            std::memcpy(m_pending.index.get(), bitmap->pixels, kPlaneBytes);
            m_pending.clear = false;
        }
        if (bitmap->mask != nullptr) {
            std::memcpy(m_pending.flag.get(), bitmap->mask, kPlaneBytes);
            m_pending.clear = false;
        }
    }
    MarkPending();
}

void KvTeletextDrawPixmap::ClearBitmap() {
    // Passing false keeps the pending mark: a waiting page is still drawn, now blank, but with no
    // page waiting the clear itself causes no picture.
    ClearPages(m_controller, &KvController::ClearTeletextPlanes, false);
}

void KvTeletextDrawPixmap::ZeroPendingPage() {
    m_pending.Zero();
}

void KvTeletextDrawPixmap::ZeroWorkPage() {
    m_work.Zero();
}

void KvTeletextDrawPixmap::TakePendingPage() {
    m_work.header = m_pending.header;
    m_work.kind = m_pending.kind;
    m_work.width = m_pending.width;
    m_work.height = m_pending.height;
    m_work.depth = m_pending.depth;
    std::memcpy(m_work.index.get(), m_pending.index.get(), kPlaneBytes);
    std::memcpy(m_work.flag.get(), m_pending.flag.get(), kPlaneBytes);
    // The mark travels with the planes, or a later Zero could skip a work page that holds data.
    m_work.clear = m_pending.clear;
}

void KvTeletextDrawPixmap::RenderWorkPage() {
    const QImage picture = DrawPixmap();
    if (!picture.isNull()) {
        emit UpdateTeletextPixmap(picture);
    }
}

QImage KvTeletextDrawPixmap::DrawPixmap() {
    m_currentKind = static_cast<int>(m_work.kind);
    if (m_work.kind != CAPTION_BITMAP_TELETEXT) {
        return QImage();
    }
    Palette palette;
    {
        // Taking a copy keeps the lock short; the drawing then cannot hold up a hand-over or a
        // palette change.
        std::lock_guard<std::mutex> lock(PageMutex());
        palette = m_palette;
    }
    return RenderPage(m_work.index.get(), m_work.flag.get(), palette, m_alpha, m_alphaMode);
}

// Each pixel takes the palette colour of its index (never the entry's
// alpha); mode 2 keeps foreground pixels opaque.
QImage KvTeletextDrawPixmap::RenderPage(const uint8_t *index, const uint8_t *flag,
                                        const Palette &palette, int alpha, int alphaMode) {
    QImage picture(kPageWidth, kPageHeight, QImage::Format_ARGB32);
    const bool foregroundOpaque = alphaMode == 2;
    for (int i = 0; i < kPageHeight; ++i) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(i));
        const size_t row = size_t(i) * kPageWidth;
        for (int j = 0; j < kPageWidth; ++j) {
            const size_t p = row + size_t(j);
            const std::array<uint8_t, 4> &colour = palette[index[p]];
            // With alpha 128, mode 2 gives 255 where the flag is set and 128 elsewhere; mode 1
            // gives 128 for both.
            line[j] = qRgba(colour[0], colour[1], colour[2],
                            foregroundOpaque && flag[p] != 0 ? 255 : alpha);
        }
    }
    return picture;
}
