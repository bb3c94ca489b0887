/*
 * Cuts a window's shape down to its visible parts while the screen has no compositor, and lifts
 * the mask when it has one. An event filter calls Update on show and resize; owners call Update or
 * UpdateSoon when the content changes. The visible region comes from a callback, asked anew at
 * each shaping.
 */
#include "see_through_shape.h"

#include "drawn_pixels_shape.h"

#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <QX11Info>

bool ScreenComposites() {
    if (!QX11Info::isPlatformX11()) {
        return true;
    }
    return QX11Info::isCompositingManagerRunning();
}

QRegion SolidPixels(const QImage &picture, const QPoint &at) {
    if (picture.isNull()) {
        return QRegion();
    }
    // The threshold of the alpha mask is half opacity.
    const QImage mask = picture.convertToFormat(QImage::Format_ARGB32)
                            .createAlphaMask(Qt::ThresholdAlphaDither | Qt::MonoOnly);
    return QRegion(QBitmap::fromImage(mask)).translated(at);
}

QRegion WithoutRightStrip(const QWidget &window, int stripWidth) {
    // A window narrower than the strip, 10 against 17 for instance, gives width 0 instead of a
    // negative one.
    return QRegion(0, 0, qMax(0, window.width() - stripWidth), window.height());
}

SeeThroughShape::SeeThroughShape(QWidget *window, ShownParts shown)
    : QObject(window), window_(window), shown_(std::move(shown)) {
    window_->installEventFilter(this);
}

void SeeThroughShape::Update() {
    if (ScreenComposites()) {
        if (!window_->mask().isEmpty()) {
            window_->clearMask();
        }
        return;
    }
    // Working out the shown parts may render the window, which sends it
    // the resize it still has pending: that one is not followed again.
    if (updating_) {
        return;
    }
    updating_ = true;
    const QRegion shown = shown_();
    updating_ = false;
    KeepShapeToDrawnPixels(window_, shown);
}

void SeeThroughShape::UpdateSoon() {
    if (updatePending_) {
        return;
    }
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before Update, so that a request made while it runs is queued anew and not lost.
        updatePending_ = false;
        Update();
    });
}

bool SeeThroughShape::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
        Update();
    }
    // False passes the event on, so the window still handles its own show and resize.
    return false;
}

void LeaveShadowStripOutUnlessComposited(QWidget *panel, int stripWidth) {
    // The panel owns this object as its parent, so the pointer captured below does not outlive the
    // panel.
    new SeeThroughShape(panel,
                        [panel, stripWidth] { return WithoutRightStrip(*panel, stripWidth); });
}
