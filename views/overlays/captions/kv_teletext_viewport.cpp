#include "kv_teletext_viewport.h"

#include "kv_teletext_draw_pixmap.h"
#include "see_through_shape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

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

// On a screen that cannot blend, a fill less than half opaque is cut away
// with the picture around the text: what stays are the page's text boxes,
// each row's runs of cells that hold letters or coloured ground, drawn
// opaque (paintEvent), so that the page reads the same at every step of
// the transparency list.
QRegion KvTeletextViewport::SolidPart() const {
    constexpr int kHalfOpaque = 128;
    if (m_alpha >= kHalfOpaque) {
        return rect();
    }
    if (m_pagePicture.isNull()) {
        return QRegion();
    }
    return TextBoxes(m_pagePicture.toImage(), size());
}

QRegion KvTeletextViewport::TextBoxes(const QImage &page, const QSize &shownSize) {
    // A teletext row is 20 pixels high and a cell about 12 wide; the gaps
    // between the letters of a word and between words of a row are closed.
    constexpr int kRowHeight = 20;
    constexpr int kCellWidth = 12;
    constexpr int kInk = 48;
    if (page.isNull() || shownSize.isEmpty()) {
        return QRegion();
    }
    const QImage argb = page.convertToFormat(QImage::Format_ARGB32);
    const double sx = double(shownSize.width()) / argb.width();
    const double sy = double(shownSize.height()) / argb.height();
    QRegion boxes;
    for (int top = 0; top < argb.height(); top += kRowHeight) {
        const int bottom = std::min(argb.height(), top + kRowHeight);
        std::vector<bool> inked(size_t(argb.width()), false);
        for (int y = top; y < bottom; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb pixel = line[x];
                inked[size_t(x)] = inked[size_t(x)] || qAlpha(pixel) >= 128 ||
                                   std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= kInk;
            }
        }
        int runStart = -1;
        int lastInk = -1;
        const auto closeRun = [&] {
            if (runStart < 0) {
                return;
            }
            const int left = std::max(0, runStart - 2);
            const int right = std::min(argb.width(), lastInk + 3);
            const QPoint topLeft(int(std::floor(left * sx)), int(std::floor(top * sy)));
            const QPoint bottomRight(int(std::ceil(right * sx)), int(std::ceil(bottom * sy)));
            boxes += QRect(topLeft, bottomRight - QPoint(1, 1));
            runStart = -1;
        };
        for (int x = 0; x < argb.width(); ++x) {
            if (!inked[size_t(x)]) {
                continue;
            }
            if (runStart >= 0 && x - lastInk > kCellWidth) {
                closeRun();
            }
            if (runStart < 0) {
                runStart = x;
            }
            lastInk = x;
        }
        closeRun();
    }
    return boxes;
}

// The page is stretched over the widget; its aspect ratio is not kept.
void KvTeletextViewport::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    m_fillColour = QColor(0, 0, 0, m_alpha);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Cut to its text boxes (SolidPart), the page is drawn opaque there:
    // an unblended screen would show it darkened by its alpha.
    const bool cutToText = m_alpha < 128 && !ScreenComposites();
    painter.fillRect(rect(), cutToText ? QColor(Qt::black) : m_fillColour);
    if (!m_pagePicture.isNull() && m_pagePicture.width() > 0 && m_pagePicture.height() > 0) {
        painter.scale(qreal(width()) / m_pagePicture.width(),
                      qreal(height()) / m_pagePicture.height());
        if (cutToText) {
            painter.drawImage(0, 0, m_pagePicture.toImage().convertToFormat(QImage::Format_RGB32));
        } else {
            painter.drawPixmap(0, 0, m_pagePicture);
        }
    }
    if (m_newPage) {
        m_newPage = false;
        emit PagePainted();
    }
}
