/*
 * Shows a video surface in a native window: a new frame queues a repaint to the widget's thread,
 * and paintEvent() draws it over the styled background.
 */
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
    // winId() creates the native window if there is none yet, so the sink has a handle from
    // construction on.
    surface_.Attach(static_cast<OAHWND>(winId()));
}

VideoRenderView::~VideoRenderView() {
    surface_.Detach();
}

void VideoRenderView::RepaintSoon() {
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

void VideoRenderView::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    surface_.Draw(painter, 0, 0);
}

void VideoRenderView::resizeEvent(QResizeEvent *event) {
    // The surface learns the new size before the receivers of viewResize() run.
    surface_.SetClientSize(event->size().width(), event->size().height());
    emit viewResize();
}
