/*
 * Turns each resize into a signal, bypassing QListWidget's own handler.
 */
#include "z_list_widget.h"

ZListWidget::ZListWidget(QWidget *parent) : QListWidget(parent) {}

void ZListWidget::resizeEvent(QResizeEvent *) {
    emit SizeChange();
}
