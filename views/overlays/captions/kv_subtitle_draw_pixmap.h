// The subtitle page's render thread: takes the latest subtitle page handed
// over (the controller's display index plane and mask plane of the display
// size, with the region's colour table), turns the whole display area into
// a picture and hands it back with a queued signal. It polls every 10 ms
// and renders only the latest page.
//
// The picture is a QImage written pixel by pixel along its scan lines:
// a pixel a region drew takes its colour-table entry with the entry's
// alpha, every other pixel the entry's colour with alpha 1.
//
// The hand-over runs on the caption task inside the controller's emission
// (the controller holds its planes lock then), so it takes only the
// worker's page mutex. A display of width or height 0, or larger than the
// controller's planes, is dropped. The clearing drops a page handed over
// and not yet rendered.
#ifndef TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_SUBTITLE_DRAW_PIXMAP_H
#define TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_SUBTITLE_DRAW_PIXMAP_H

#include "caption_render_thread.h"

#include "play/caption/caption_osd.h"

#include <QImage>

#include <cstdint>
#include <mutex>
#include <vector>

class KvController;

class KvSubtitleDrawPixmap : public CaptionRenderThread {
    Q_OBJECT

public:
    static constexpr int kClutBytes = 256 * 4;

    explicit KvSubtitleDrawPixmap(QObject *parent = nullptr);
    ~KvSubtitleDrawPixmap() override;

    void SetController(KvController *controller) { m_controller = controller; }
    // bitmap: a subtitle region record (its colour table follows the
    // Bitmap_T); x and y are not used. False when the size was dropped.
    bool SetBitmap(unsigned short w, unsigned short h, unsigned short x, unsigned short y,
                   Bitmap_T *bitmap);
    void ClearBitmap();

    // The picture of a display w x h: index and mask planes of w x h bytes
    // and a colour table of 256 RGBA entries.
    static QImage RenderPage(const uint8_t *index, const uint8_t *mask, const uint8_t *clut, int w,
                             int h);

signals:
    void UpdateSubtitlePixmap(QImage viewPix, int x, int y, int width, int height);

private:
    struct Page {
        uint32_t header = 0;
        uint32_t kind = 0;
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        uint8_t depth = 0;
        std::vector<uint8_t> index;
        std::vector<uint8_t> mask;
        std::vector<uint8_t> clut = std::vector<uint8_t>(kClutBytes);
        int displayWidth = 0;
        int displayHeight = 0;
        void Zero();
    };

    void ZeroPendingPage() override;
    void ZeroWorkPage() override;
    void TakePendingPage() override;
    void RenderWorkPage() override;
    QImage DrawPixmap();

    KvController *m_controller = nullptr;
    int m_currentKind = 0;
    Bitmap_T *m_source = nullptr;
    Page m_work;
    Page m_pending;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
};

#endif
