#include "modal_dialog_focus.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

QWindow *Above(const QWindow &window) {
    return window.parent() != nullptr ? window.parent() : window.transientParent();
}

const QWindow &TopOf(const QWindow &window) {
    const QWindow *top = &window;
    while (const QWindow *up = Above(*top)) {
        top = up;
    }
    return *top;
}

// Whether modal takes the input of window: an application-modal window
// takes every other window's, a window-modal one that of every window of
// its stack but its own transients, as Qt decides it.
bool Blocks(const QWindow &modal, const QWindow &window) {
    // A popup (a context menu opened over the dialog) is never blocked.
    const Qt::WindowType type = window.type();
    if (type == Qt::Popup || type == Qt::ToolTip) {
        return false;
    }
    if (&window == &modal || modal.isAncestorOf(&window, QWindow::IncludeTransients)) {
        return false;
    }
    return modal.modality() == Qt::ApplicationModal || &TopOf(modal) == &TopOf(window);
}

} // namespace

void PlaceOverTopModalWindow(QWidget &dialog) {
    if (dialog.isVisible()) {
        return;
    }
    // The native window must exist to take a transient parent; the platform
    // names that parent to the window manager when it maps the window.
    dialog.winId();
    QWindow *own = dialog.windowHandle();
    QWidget *owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    if (own == nullptr || owner == nullptr) {
        return;
    }
    QWindow *over = QGuiApplication::modalWindow();
    if (over == nullptr || over == own || !over->isVisible() ||
        &TopOf(*over) != owner->windowHandle()) {
        over = owner->windowHandle();
    }
    own->setTransientParent(over);
}

ModalFocusKeeper::ModalFocusKeeper(QObject &parent) : QObject(&parent) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            &ModalFocusKeeper::FocusWindowChanged);
}

void ModalFocusKeeper::FocusWindowChanged(QWindow *focus) {
    const QWindow *modal = QGuiApplication::modalWindow();
    if (focus == nullptr || modal == nullptr || !Blocks(*modal, *focus) || handBackQueued_) {
        return;
    }
    // After the platform has finished with the focus change that led here.
    handBackQueued_ = true;
    QTimer::singleShot(0, this, &ModalFocusKeeper::HandBack);
}

void ModalFocusKeeper::HandBack() {
    handBackQueued_ = false;
    QWindow *modal = QGuiApplication::modalWindow();
    const QWindow *focus = QGuiApplication::focusWindow();
    if (modal != nullptr && focus != nullptr && modal->isExposed() && Blocks(*modal, *focus)) {
        modal->requestActivate();
    }
}
