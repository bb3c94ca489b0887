/*
 * Keeps the full text apart from QLabel's own, which each paint cuts anew to the current width.
 */
#include "z_elide_label.h"

#include <QFontMetrics>

ZElideLabel::ZElideLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void ZElideLabel::SetText(const QString &text) {
    fullText_ = text;
}

// Unlike text(), this does not return the elided form.
QString ZElideLabel::GetText() const {
    return fullText_;
}

void ZElideLabel::paintEvent(QPaintEvent *event) {
    QLabel::paintEvent(event);
    // setText repaints only when the elided text changed.
    setText(QFontMetrics(font()).elidedText(fullText_, Qt::ElideRight, width(), 0));
}
