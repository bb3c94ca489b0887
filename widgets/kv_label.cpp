/*
 * Scrolls a label's text by painting it at a moving offset. A start measures the full text, copies
 * it into scrollText_, blanks the label's own text and starts the timer; each tick shifts
 * textOffset_ and asks for a repaint. A non-empty scrollText_ is what switches the marquee
 * painting on, so stopping empties it besides stopping the timer.
 */
#include "kv_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr int kTickMs = 30;
constexpr int kStepPixels = 2;
constexpr int kMinScrollLength = 3;

} // namespace

KvLabel::KvLabel(QWidget *parent) : QLabel(parent), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, &KvLabel::UpdateIndex);
}

KvLabel::~KvLabel() {
    delete timer_;
}

void KvLabel::SetText(const QString &text) {
    if (!timer_->isActive()) {
        fullText_ = text;
        setText(text);
        return;
    }
    // Setting the same text again must not throw the running marquee back to its start.
    if (text == fullText_) {
        return;
    }
    fullText_ = text;
    if (MeasureAndQualify()) {
        StartSorll();
    } else {
        // The running marquee would go on scrolling the old text.
        StopSorll();
    }
}

QString KvLabel::GetText() const {
    return fullText_;
}

void KvLabel::ClearText() {
    fullText_.clear();
    clear();
}

void KvLabel::SetScrollOnHover(bool scrollOnHover) {
    scrollOnHover_ = scrollOnHover;
}

void KvLabel::SetScrollMode(int mode) {
    scrollMode_ = mode;
}

bool KvLabel::MeasureAndQualify() {
    if (fullText_.size() < kMinScrollLength) {
        return false;
    }
    textWidth_ = QFontMetrics(font()).boundingRect(fullText_).width();
    if (scrollMode_ == 0 || scrollMode_ == 1) {
        return textWidth_ > width();
    }
    return true;
}

void KvLabel::StartSorll() {
    if (!MeasureAndQualify()) {
        return;
    }
    scrollText_ = fullText_;
    textOffset_ = 0;
    // The base class paints after the marquee in paintEvent, so the label's own text would be
    // drawn over the moving one.
    setText(QStringLiteral(" "));
    timer_->start(kTickMs);
}

void KvLabel::UpdateIndex() {
    if (scrollText_.isEmpty()) {
        return;
    }
    update();
    if (scrollMode_ == 1) {
        // A text of 151 pixels in a label of 100 moves until the offset is -52, where 151 - 52 -
        // 100 is no longer above 0.
        if (textWidth_ + textOffset_ - width() > 0) {
            textOffset_ -= kStepPixels;
        }
        return;
    }
    // A text of 100 pixels in a label of 80 runs to offset -102, wholly past the left edge, and
    // comes in again from 80, the right edge.
    if (std::abs(textOffset_) > textWidth_ && textOffset_ < 0) {
        textOffset_ = width();
    } else {
        textOffset_ -= kStepPixels;
    }
}

void KvLabel::StopSorll() {
    setText(fullText_);
    scrollText_.clear();
    if (timer_->isActive()) {
        timer_->stop();
    }
}

bool KvLabel::event(QEvent *event) {
    if (scrollOnHover_) {
        if (event->type() == QEvent::Enter) {
            StartSorll();
        } else if (event->type() == QEvent::Leave) {
            StopSorll();
        }
    }
    return QWidget::event(event);
}

void KvLabel::paintEvent(QPaintEvent *event) {
    if (!scrollText_.isEmpty()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QRect area = rect();
        // Only the left edge moves; the right edge stays the label's, and what lies left of 0 is
        // clipped.
        area.setLeft(textOffset_);
        painter.drawText(area, Qt::AlignVCenter, scrollText_);
    }
    QLabel::paintEvent(event);
}
