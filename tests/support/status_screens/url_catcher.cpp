/*
 * Diverts https links given to QDesktopServices into a list while the object lives; other schemes
 * are left alone.
 */
#include "url_catcher.h"

#include <QDesktopServices>

namespace tavello::test {

UrlCatcher::UrlCatcher() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open");
}

UrlCatcher::~UrlCatcher() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void UrlCatcher::Open(const QUrl &url) {
    urls << url;
}

} // namespace tavello::test
