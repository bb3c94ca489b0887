/*
 * Routes http and https links to the Open slot, found by its name, from construction until the
 * destructor unregisters both schemes.
 */
#include "browser_recorder.h"

#include <QDesktopServices>

BrowserRecorder::BrowserRecorder() {
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open");
}

BrowserRecorder::~BrowserRecorder() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void BrowserRecorder::Open(const QUrl &url) {
    urls << url;
}
