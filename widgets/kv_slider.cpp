/*
 * Turns the height of a left press into a value, and lets only two keys through to the base class.
 */
#include "kv_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr int kTopMargin = 10;

} // namespace

KvSlider::KvSlider(QWidget *parent) : QSlider(parent) {}

int KvSlider::PressValue(int y, int height, int maximum) {
    if (height <= kTopMargin) {
        return maximum;
    }
    // With height 110 and maximum 100, y 10 gives 100, y 60 gives 50 and y 110 gives 0. A y above
    // the margin gives more than the maximum, which setValue() clamps.
    const double share = static_cast<double>(y - kTopMargin) / (height - kTopMargin);
    return static_cast<int>(maximum - share * maximum);
}

void KvSlider::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        return;
    }
    setValue(PressValue(event->pos().y(), height(), maximum()));
    emit MousePressSig();
}

void KvSlider::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        QAbstractSlider::keyPressEvent(event);
    }
    // Every other key stops here: it is neither handled nor passed on.
}
