/*
 * Turns a picture size into a scale against a 1920 by 1080 base and pumps Qt events while
 * page-switch workers live.
 */
#include "full_window_screens.h"

#include "start/page_switch_worker.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

double ScaleOfPicture(const QSize &size) {
    return std::min(size.width() / 1920.0, size.height() / 1080.0);
}

void WaitForPageSwitches() {
    QElapsedTimer timer;
    timer.start();
    while (PageSwitchWorker::LiveCount() > 0 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents leaves deferred deletes pending, so they are delivered explicitly here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
