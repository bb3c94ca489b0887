/*
 * Shows teletext pages that a worker thread draws, stretched over the widget on black of
 * adjustable opacity. Bitmaps and alpha settings are handed to the worker; its finished images
 * come back through DrawPixmapDone, become m_pagePicture and reach the screen at the next paint
 * event. Pages are accepted only while m_shown is set, from a showEvent until ClearViewPort.
 * Changes of alpha, picture or size emit SolidPartChanged, so that a listener can ask SolidPart
 * for the new region.
 */
#include "kv_teletext_viewport.h"

#include "kv_teletext_draw_pixmap.h"
#include "see_through_shape.h"

#include <QPainter>

KvTeletextViewport::KvTeletextViewport(QWidget *parent)
    : QWidget(parent), m_worker(new KvTeletextDrawPixmap(this)) {
    connect(m_worker, &KvTeletextDrawPixmap::UpdateTeletextPixmap, this,
            &KvTeletextViewport::DrawPixmapDone);
    connect(m_worker, &QThread::finished, this, &KvTeletextViewport::ClearViewPort);
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    m_worker->start(QThread::InheritPriority);
    setMouseTracking(true);
}

KvTeletextViewport::~KvTeletextViewport() {
    // The worker is a child of this widget, and a QThread must not be destroyed while it runs: it
    // is told to stop, then waited for.
    m_worker->StopDraw();
    m_worker->wait();
}

void KvTeletextViewport::SetBitmap(unsigned short x, unsigned short y, Bitmap_T *bitmap) {
    m_worker->SetBitmap(x, y, bitmap);
}

void KvTeletextViewport::SetAlpha(int alpha) {
    m_alpha = alpha;
    m_worker->SetAlpha(alpha);
    update();
    emit SolidPartChanged();
}

void KvTeletextViewport::SetAlphaMode(int mode) {
    m_worker->SetAlphaMode(mode);
}

void KvTeletextViewport::DrawPixmapDone(QImage m_pix) {
    // A page finished after ClearViewPort is dropped, or it would bring the old picture back.
    if (!m_shown) {
        return;
    }
    m_pagePicture = QPixmap::fromImage(m_pix);
    m_newPage = true;
    update();
    emit SolidPartChanged();
}

// A picture of the current size filled with the fill colour.
void KvTeletextViewport::FillPicture() {
    m_fillColour = QColor(0, 0, 0, m_alpha);
    QPixmap filled(m_pagePicture.size());
    filled.fill(m_fillColour);
    m_pagePicture = filled;
}

void KvTeletextViewport::ClearViewPort() {
    m_worker->ClearBitmap();
    FillPicture();
    m_shown = false;
    update();
    emit SolidPartChanged();
}

void KvTeletextViewport::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    FillPicture();
    m_shown = true;
    update();
    emit SolidPartChanged();
}

void KvTeletextViewport::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    emit SolidPartChanged();
}

QRegion KvTeletextViewport::SolidPart() const {
    constexpr int kHalfOpaque = 128;
    // From half opacity on, the ground itself counts as solid, so the whole widget does. Below
    // that only the picture's own pixels count, scaled as paintEvent stretches them.
    if (m_alpha >= kHalfOpaque) {
        return rect();
    }
    if (m_pagePicture.isNull()) {
        return QRegion();
    }
    return SolidPixels(m_pagePicture.toImage().scaled(size()), QPoint());
}

// The page is stretched over the widget; its aspect ratio is not kept.
void KvTeletextViewport::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    m_fillColour = QColor(0, 0, 0, m_alpha);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), m_fillColour);
    if (!m_pagePicture.isNull() && m_pagePicture.width() > 0 && m_pagePicture.height() > 0) {
        // A picture 480 wide on a widget 960 wide is drawn with a horizontal factor of 2.
        painter.scale(qreal(width()) / m_pagePicture.width(),
                      qreal(height()) / m_pagePicture.height());
        painter.drawPixmap(0, 0, m_pagePicture);
    }
    // PagePainted goes out once for a delivered page, not for repaints of the same one.
    if (m_newPage) {
        m_newPage = false;
        emit PagePainted();
    }
}
