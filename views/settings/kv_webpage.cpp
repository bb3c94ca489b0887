#include "kv_webpage.h"

#include "service_hosts.h"

#include <QDesktopServices>
#include <QNetworkRequest>
#include <QUrl>

KvWebpage::KvWebpage(QObject *parent) : QWebPage(parent) {}

QString KvWebpage::ServiceHostText() {
    const QString host = ServiceWebHost().toLower();
    const int lastDot = host.lastIndexOf(QLatin1Char('.'));
    return lastDot < 0 ? host : host.left(lastDot);
}

bool KvWebpage::acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request,
                                        NavigationType type) {
    // Qt writes a URL's host in lower case, so the spelling of the link
    // does not matter; the test is on the whole URL text.
    if (type == NavigationTypeLinkClicked && request.url().toString().contains(ServiceHostText())) {
        QDesktopServices::openUrl(request.url());
        return false;
    }
    return QWebPage::acceptNavigationRequest(frame, request, type);
}
