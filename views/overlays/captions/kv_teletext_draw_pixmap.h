// The teletext page's render thread: takes the latest page bitmap handed
// over (two planes of 500 rows of 492 bytes: palette indexes and a
// foreground flag), turns it into a 492 x 500 picture with the teletext
// palette and the chosen transparency, and hands the picture back with a
// queued signal. It polls for a new page every 10 ms and renders only the
// latest one.
//
// The picture is a QImage written pixel by pixel along its scan lines (the
// GUI thread makes the shown pixmap of it). Alpha mode 1: every pixel takes
// the chosen alpha; mode 2: foreground pixels are opaque, the background
// takes the chosen alpha.
//
// With a controller set, the hand-over reads the controller's glyph planes
// under its planes lock, taken before the worker's page mutex. The clearing
// keeps a page handed over and not yet rendered: its zeroed planes are
// rendered.
#ifndef TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_TELETEXT_DRAW_PIXMAP_H
#define TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_TELETEXT_DRAW_PIXMAP_H

#include "caption_render_thread.h"

#include "play/caption/caption_osd.h"
#include "play/caption/caption_palette.h"

#include <QImage>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class KvController;

class KvTeletextDrawPixmap : public CaptionRenderThread {
    Q_OBJECT

public:
    static constexpr int kPageWidth = 492;
    static constexpr int kPageHeight = 500;
    static constexpr size_t kPlaneBytes = size_t{kPageWidth} * kPageHeight;

    explicit KvTeletextDrawPixmap(QObject *parent = nullptr);
    ~KvTeletextDrawPixmap() override;

    // GUI thread. The controller whose glyph planes the bitmaps point at.
    void SetController(KvController *controller) { m_controller = controller; }
    // The teletext palette (256 entries); its colours are copied.
    void SetPalette(const CaptionPaletteEntry *palette);
    // Copies the bitmap into the pending page; x and y are not used (the
    // rows already lie in the planes).
    void SetBitmap(unsigned short x, unsigned short y, Bitmap_T *bitmap);
    void ClearBitmap();
    // 0 is taken as 1.
    void SetAlpha(int alpha) { m_alpha = alpha == 0 ? 1 : alpha; }
    void SetAlphaMode(int mode) { m_alphaMode = mode; }

    using Palette = std::array<std::array<uint8_t, 4>, CAPTION_PALETTE_ENTRIES>;
    // The picture of a page's two planes (kPlaneBytes each).
    static QImage RenderPage(const uint8_t *index, const uint8_t *flag, const Palette &palette,
                             int alpha, int alphaMode);

signals:
    void UpdateTeletextPixmap(QImage viewPix);

private:
    // A page: the header fields of its record and its two planes.
    struct Page {
        uint32_t header = 0;
        uint32_t kind = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        uint8_t depth = 0;
        std::unique_ptr<uint8_t[]> index{new uint8_t[kPlaneBytes]()};
        std::unique_ptr<uint8_t[]> flag{new uint8_t[kPlaneBytes]()};
        // Both planes hold only zeros: a clear of a clear page (every stop
        // and switch of the playback clears) writes nothing.
        bool clear = true;
        void Zero();
    };

    void ZeroPendingPage() override;
    void ZeroWorkPage() override;
    void TakePendingPage() override;
    void RenderWorkPage() override;
    // The work page's picture (kind 1), or a null image for another kind.
    QImage DrawPixmap();

    KvController *m_controller = nullptr;
    Palette m_palette{};
    int m_currentKind = 0;
    Bitmap_T *m_source = nullptr;
    Page m_work;
    Page m_pending;
    std::atomic<int> m_alpha{255};
    std::atomic<int> m_alphaMode{1};
};

#endif
