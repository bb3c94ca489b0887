// The subtitle overlay over the video: a frameless translucent window that
// lets every mouse event through and shows its latest picture scaled over
// its whole area. Subtitles come from the controller in two forms: a page
// drawn into the controller's display planes (rendered by the worker
// KvSubtitleDrawPixmap) and encoded pictures (PNG) of parts of a page, laid
// over the earlier pictures of the page; a transparent box empties it.
// Switching off (CloseTeleTextObject) also drops the worker's drawings that
// are still on their way: a drawing is shown again only once a new page
// has been handed over.
//
// The three controller slots run on the caption task (direct connections,
// emitted with the controller's planes lock held). The destructor first
// disconnects the controller under that lock, then closes the
// CaptionTaskGate the slots enter through and waits for the calls inside,
// so that no call is inside or enters once the destructor has begun. The overlay picture and the
// frame list have a mutex each; no path holds both. Pictures made off the GUI thread are QImages.
#ifndef TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_UP_MEDIA_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_CAPTIONS_KV_UP_MEDIA_VIEW_H

#include "ui_kv_up_media_view.h"

#include "play/caption/caption_osd.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <atomic>
#include <mutex>

class KvController;
class KvSubtitleDrawPixmap;

// One decoded picture of the current page at its place.
struct SubtitleFrame {
    quint16 x;
    quint16 y;
    QImage picture;
};

class KvUpMediaView : public QWidget, public Ui_KvUpMediaView {
    Q_OBJECT

public:
    explicit KvUpMediaView(QWidget *parent = nullptr);
    // Closes the caption task's way in, then stops the worker and waits
    // for it.
    ~KvUpMediaView() override;

    void RetranslateTexts();
    void ShowSubtitle();
    // The controller whose display planes the pages point at (set by the
    // main window when it connects the three signals).
    void SetController(KvController *controller);

    KvSubtitleDrawPixmap *Worker() const { return m_worker; }
    bool IsSubtitleVisible() const { return m_visible; }
    QImage OverlayPicture() const;
    int FrameCount() const;

public slots:
    void CloseTeleTextObject();
    // Caption task: a page in the display planes.
    void DrawBitmapSlot(unsigned short w, unsigned short h, unsigned short x, unsigned short y,
                        Bitmap_T *pBitmapFont);
    // Caption task: an encoded picture; the overlay owns pBitmapBuffer
    // (array delete).
    void DrawBitmapSlot(unsigned short w, unsigned short h, unsigned short x, unsigned short y,
                        long long size, void *pBitmapBuffer);
    // Caption task.
    void DrawTransparentBox(Rect_T *pRect);
    // GUI thread: the worker's drawing of a page; dropped after a switch-off
    // until the next page is handed over.
    void DrawPixmapDone(QImage m_pix, int x, int y, int width, int height);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A new shape and a repaint through the GUI thread's event loop.
    void ScheduleRepaint();
    // GUI thread: the window keeps to the pixels the paint draws.
    void UpdateShape();

    KvSubtitleDrawPixmap *m_worker;
    KvController *m_controller = nullptr;
    std::atomic<bool> m_visible{false};
    // False from a switch-off until a page is handed over again.
    std::atomic<bool> m_drawingsWanted{true};
    QImage m_overlayPicture;
    QList<SubtitleFrame> m_frames;
    mutable std::mutex m_overlayMutex;
    mutable std::mutex m_frameMutex;
};

#endif
