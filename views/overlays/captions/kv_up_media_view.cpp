/*
 * Turns subtitle data from the caption task into one overlay picture and paints it stretched over
 * the window. A page in the display planes goes to the worker, whose result comes back through
 * DrawPixmapDone; an encoded picture is decoded and composed at once on the calling thread. Both
 * paths end in m_overlayPicture, and m_visible decides whether UpdateShape and paintEvent use it.
 * Slots off the GUI thread change only this guarded state and leave the widget work to
 * ScheduleRepaint.
 */
#include "kv_up_media_view.h"

#include "caption_planes.h"
#include "caption_task_gate.h"
#include "drawn_pixels_shape.h"
#include "kv_controller.h"
#include "kv_subtitle_draw_pixmap.h"

#include "play/caption_glue.h"

#include <QDebug>
#include <QMetaObject>
#include <QPainter>

#include <cstdint>

KvUpMediaView::KvUpMediaView(QWidget *parent)
    : QWidget(parent), m_worker(new KvSubtitleDrawPixmap(this)) {
    setupUi(this);
    // Emitted on the worker's thread, the signal is queued to this widget, so DrawPixmapDone runs
    // on the GUI thread.
    connect(m_worker, &KvSubtitleDrawPixmap::UpdateSubtitlePixmap, this,
            &KvUpMediaView::DrawPixmapDone);
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    m_worker->start(QThread::InheritPriority);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
    UpdateShape();
    // Opened last: a slot that gets through the gate uses m_worker, which must exist and be
    // started by then.
    CaptionTaskGate::Open(this);
}

KvUpMediaView::~KvUpMediaView() {
    // The controller emits the three signals with its planes lock held: once
    // they are disconnected under it, none is on its way to this overlay.
    if (m_controller != nullptr) {
        std::lock_guard<std::mutex> planes(m_controller->PlanesLock());
        disconnect(m_controller, nullptr, this, nullptr);
    }
    // Closed before the worker stops, so that no slot hands a page to a worker that is winding
    // down.
    CaptionTaskGate::Close(this);
    m_worker->StopDraw();
    m_worker->wait();
}

void KvUpMediaView::RetranslateTexts() {}

// Shows the kept picture without waiting for a new one. After a switch-off that picture is fully
// transparent, so nothing appears until another is stored.
void KvUpMediaView::ShowSubtitle() {
    m_visible = true;
    UpdateShape();
}

void KvUpMediaView::SetController(KvController *controller) {
    m_controller = controller;
    m_worker->SetController(controller);
}

QImage KvUpMediaView::OverlayPicture() const {
    std::lock_guard<std::mutex> lock(m_overlayMutex);
    return m_overlayPicture;
}

int KvUpMediaView::FrameCount() const {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_frames.size();
}

// Widgets may be touched only on the GUI thread, while the callers run on the caption task. The
// lambda reads the state when it runs, so a late call shows the newest picture, and with this as
// context a pending call is dropped once the overlay is gone.
void KvUpMediaView::ScheduleRepaint() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            UpdateShape();
            update();
        },
        Qt::QueuedConnection);
}

// The window keeps to the pixels the paint draws (drawn_pixels_shape.h).
void KvUpMediaView::UpdateShape() {
    QRegion drawn;
    if (m_visible) {
        const QImage picture = OverlayPicture();
        if (!picture.isNull()) {
            // Scaled exactly as in paintEvent; another mode would give a shape that does not match
            // the painted pixels.
            drawn =
                DrawnPixels(picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
    }
    KeepShapeToDrawnPixels(this, drawn);
}

void KvUpMediaView::DrawBitmapSlot(unsigned short w, unsigned short h, unsigned short x,
                                   unsigned short y, Bitmap_T *pBitmapFont) {
    const CaptionTaskGate gate(this);
    if (gate) {
        // Before the hand-over, so that the page's drawing is never taken
        // for one from before a switch-off.
        m_drawingsWanted = true;
        // Only the hand-over happens here: m_visible is set in DrawPixmapDone, when the finished
        // drawing arrives.
        m_worker->SetBitmap(w, h, x, y, pBitmapFont);
    }
}

// Decoded and laid over the page's earlier pictures at once: each later
// picture replaces the pixels under it, transparent ones too.
void KvUpMediaView::DrawBitmapSlot(unsigned short w, unsigned short h, unsigned short x,
                                   unsigned short y, long long size, void *pBitmapBuffer) {
    auto *buffer = static_cast<uint8_t *>(pBitmapBuffer);
    const CaptionTaskGate gate(this);
    if (!gate) {
        // The buffer came with the call, so it is freed on this early return too.
        delete[] buffer;
        return;
    }
    m_visible = true;
    QImage picture;
    // The size is checked before the cast to int, which could not hold a value above INT32_MAX.
    const bool decoded = buffer != nullptr && size > 0 && size <= INT32_MAX &&
                         picture.loadFromData(buffer, static_cast<int>(size));
    delete[] buffer;
    if (!decoded) {
        qDebug("error:load subtitle failed!");
        return;
    }
    // w and h are the display's size, not the picture's: zero would give a null canvas, and the
    // upper limits bound its memory.
    if (w == 0 || h == 0 || w > CaptionPlanes::kSubtitleMaxWidth ||
        h > CaptionPlanes::kSubtitleMaxHeight) {
        qDebug("KvUpMediaView: subtitle picture on a display of %ux%u dropped", unsigned(w),
               unsigned(h));
        return;
    }
    QImage canvas(w, h, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_frames.append(SubtitleFrame{x, y, picture});
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The canvas starts empty on every call, so the kept frames are all redrawn in order of
        // arrival: the third picture of a page paints three frames, each at its own x and y.
        for (const SubtitleFrame &frame : m_frames) {
            painter.drawImage(frame.x, frame.y, frame.picture);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_overlayMutex);
        m_overlayPicture = canvas;
    }
    ScheduleRepaint();
}

// The rectangle only decides whether the box counts: the whole overlay
// empties.
void KvUpMediaView::DrawTransparentBox(Rect_T *pRect) {
    const CaptionTaskGate gate(this);
    if (!gate || pRect == nullptr || pRect->width == 0 || pRect->height == 0) {
        return;
    }
    // The overlay picture itself stays but is no longer shown. With the frames gone as well, the
    // next encoded picture starts on an empty canvas.
    m_visible = false;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        m_frames.clear();
    }
    ScheduleRepaint();
}

// See docs/decisions/0010-late-subtitle-drawings-dropped.md.
void KvUpMediaView::DrawPixmapDone(QImage m_pix, int, int, int, int) {
    if (!m_drawingsWanted) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_overlayMutex);
        // Taken as a picture of the whole overlay; the place and size that come with it are not
        // used.
        m_overlayPicture = m_pix;
    }
    m_visible = true;
    UpdateShape();
    update();
}

// The frames stay until the next transparent box.
void KvUpMediaView::CloseTeleTextObject() {
    ST_StopDvbSubtitle();
    // Reset before the page is cleared, so that a drawing already queued is refused by
    // DrawPixmapDone instead of making the overlay visible again.
    m_drawingsWanted = false;
    m_visible = false;
    m_worker->ClearBitmap();
    {
        std::lock_guard<std::mutex> lock(m_overlayMutex);
        // Before the first picture the size is 0 x 0 and the result is again a null image, which
        // UpdateShape and paintEvent skip.
        QImage cleared(m_overlayPicture.size(), QImage::Format_ARGB32_Premultiplied);
        cleared.fill(Qt::transparent);
        m_overlayPicture = cleared;
    }
    UpdateShape();
    update();
}

// The translucent window starts transparent; the picture goes over it.
void KvUpMediaView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!m_visible) {
        return;
    }
    QImage scaled;
    {
        std::lock_guard<std::mutex> lock(m_overlayMutex);
        if (m_overlayPicture.isNull()) {
            return;
        }
        // Only the scaling needs the lock; the drawing below works on the local image.
        scaled = m_overlayPicture.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    if (!scaled.isNull()) {
        painter.drawImage(rect(), scaled);
    }
}

void KvUpMediaView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The picture is stretched to the window, so a new size moves its drawn pixels and the shape
    // must follow.
    UpdateShape();
}
