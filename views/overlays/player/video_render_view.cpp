#include "video_render_view.h"

#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>

VideoRenderView::VideoRenderView(QWidget *parent)
    : QWidget(parent), surface_([this](const tavello::dshow::VideoFrame &) { RepaintSoon(); },
                                [this] { RepaintSoon(); }) {
    // The background the main window gives the view by style sheet is
    // painted under the picture.
    setAttribute(Qt::WA_StyledBackground);
    surface_.SetClientSize(width(), height());
    surface_.Attach(static_cast<OAHWND>(winId()));
}

VideoRenderView::~VideoRenderView() {
    surface_.Detach();
}

void VideoRenderView::RepaintSoon() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            FollowFrameCover();
            update();
        },
        Qt::QueuedConnection);
}

// A frame that covers the whole view hides its background: Qt then paints
// no background under it (a fill of the whole view per frame).
void VideoRenderView::FollowFrameCover() {
    setAttribute(Qt::WA_OpaquePaintEvent, surface_.Covers(width(), height()));
}

void VideoRenderView::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    surface_.Draw(painter, 0, 0);
}

void VideoRenderView::resizeEvent(QResizeEvent *event) {
    surface_.SetClientSize(event->size().width(), event->size().height());
    FollowFrameCover();
    emit viewResize();
}
