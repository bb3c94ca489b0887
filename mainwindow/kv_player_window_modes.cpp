// KvPlayer: window modes and input. The slots are declared and wired; their bodies come
// with the main-window issue that builds this concern.
#include "kv_player.h"

#include <QEvent>

// Closing the children first comes with the window modes.
void KvPlayer::KvPlayerClose() {
    close();
}

void KvPlayer::KvPlayerHideCursor() {}

void KvPlayer::KvPlayerShowOnWindowTopOff() {}

void KvPlayer::KvPlayerShowOnWindowTopOn() {}

void KvPlayer::KvPlayerShowmax() {}

void KvPlayer::KvPlayerShowmin() {}

void KvPlayer::KvPlayerShownor() {}

// Overrides: the base class's handling until the window modes fill them in.
bool KvPlayer::event(QEvent *event) {
    return QMainWindow::event(event);
}

// The title bar's resizes keep g_titleBarHeight, which every placement rule
// reads; the other rows of the filter come with the window modes.
bool KvPlayer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == TitleWidget && event->type() == QEvent::Resize) {
        g_titleBarHeight = TitleWidget->height();
    }
    return QMainWindow::eventFilter(watched, event);
}

void KvPlayer::mousePressEvent(QMouseEvent *event) {
    QMainWindow::mousePressEvent(event);
}

void KvPlayer::mouseReleaseEvent(QMouseEvent *event) {
    QMainWindow::mouseReleaseEvent(event);
}

void KvPlayer::mouseDoubleClickEvent(QMouseEvent *event) {
    QMainWindow::mouseDoubleClickEvent(event);
}

void KvPlayer::mouseMoveEvent(QMouseEvent *event) {
    QMainWindow::mouseMoveEvent(event);
}

void KvPlayer::keyReleaseEvent(QKeyEvent *event) {
    QMainWindow::keyReleaseEvent(event);
}

void KvPlayer::leaveEvent(QEvent *event) {
    QMainWindow::leaveEvent(event);
}

void KvPlayer::paintEvent(QPaintEvent *event) {
    QMainWindow::paintEvent(event);
}

void KvPlayer::closeEvent(QCloseEvent *event) {
    QMainWindow::closeEvent(event);
}

void KvPlayer::actionEvent(QActionEvent *event) {
    QMainWindow::actionEvent(event);
}

void KvPlayer::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
}

void KvPlayer::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
}
