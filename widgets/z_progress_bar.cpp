/*
 * Signals half the height on resize, rounded down: 15 gives 7.
 */
#include "z_progress_bar.h"

ZProgressBar::ZProgressBar(QWidget *parent) : QProgressBar(parent) {}

void ZProgressBar::resizeEvent(QResizeEvent *) {
    emit RadiusChange(height() / 2);
}
