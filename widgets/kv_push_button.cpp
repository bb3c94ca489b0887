/*
 * Turns events of the button into signals. The hover signals go out before the base class handles
 * the event, the focus signals after it.
 */
#include "kv_push_button.h"

#include <QEvent>

KvPushButton::KvPushButton(QWidget *parent) : QPushButton(parent) {}

bool KvPushButton::event(QEvent *event) {
    if (event->type() == QEvent::Enter) {
        emit HoverEnterSignal();
    } else if (event->type() == QEvent::Leave) {
        emit HoverLeaveSignal();
    }
    return QPushButton::event(event);
}

void KvPushButton::focusInEvent(QFocusEvent *event) {
    QPushButton::focusInEvent(event);
    emit FoucusInSignal();
}

void KvPushButton::focusOutEvent(QFocusEvent *event) {
    QPushButton::focusOutEvent(event);
    emit FoucusOutSignal();
}
