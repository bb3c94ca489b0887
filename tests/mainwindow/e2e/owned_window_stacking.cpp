/*
 * Filters events on the application object and answers each window's show or restack with raise()
 * and lower() calls of its own, which restacking_ keeps from being handled in turn.
 */
#include "owned_window_stacking.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tavello::test {

OwnedWindowStacking::OwnedWindowStacking(QWidget &owner) : owner_(owner) {
    // instance() is dereferenced here and in the destructor, so the application object must
    // outlive this one.
    QCoreApplication::instance()->installEventFilter(this);
    KeepOwnerBelow();
}

OwnedWindowStacking::~OwnedWindowStacking() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool OwnedWindowStacking::eventFilter(QObject *watched, QEvent *event) {
    // Only these two events are looked at: others reach objects that are
    // being destroyed.
    if (restacking_ || (event->type() != QEvent::Show && event->type() != QEvent::ZOrderChange) ||
        !watched->isWidgetType()) {
        return false;
    }
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow()) {
        return false;
    }
    if (event->type() == QEvent::Show && window != &owner_) {
        // raise() sends ZOrderChange synchronously, back into this filter; the flag ends that
        // nested call early.
        restacking_ = true;
        window->raise();
        restacking_ = false;
        KeepOwnerBelow();
    } else {
        // The owner's own show, or a restack of any window: only the owner moves, so the others
        // keep their order.
        KeepOwnerBelow();
    }
    return false;
}

void OwnedWindowStacking::KeepOwnerBelow() {
    restacking_ = true;
    owner_.lower();
    restacking_ = false;
}

} // namespace tavello::test
