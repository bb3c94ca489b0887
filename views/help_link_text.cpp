/*
 * Builds a link label's HTML, escaping both texts and inserting them with one arg call, so that a
 * %2 inside the address stays literal.
 */
#include "help_link_text.h"

#include "service_hosts.h"

QString HelpLinkText(const QString &url, const QString &visibleText) {
    return QStringLiteral("<html><head/><body><p><a href=\"%1\"><span style=\" "
                          "text-decoration: underline; color:#85bd33;\">%2</span></a></p>"
                          "</body></html>")
        .arg(url.toHtmlEscaped(), visibleText.toHtmlEscaped());
}

QString HomePageLinkText() {
    return HelpLinkText(ServiceHomePageUrl(), ServiceWebHost());
}
