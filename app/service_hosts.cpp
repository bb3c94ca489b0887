/*
 * The hosts are compile-time macros, and both page addresses are built on the web host, so
 * changing it moves both.
 */
#include "service_hosts.h"

QString ServiceFileHost() {
    return QStringLiteral(TAVELLO_FILE_HOST);
}

QString ServiceWebHost() {
    return QStringLiteral(TAVELLO_WEB_HOST);
}

QString ServiceHomePageUrl() {
    return QStringLiteral("https://") + ServiceWebHost() + QLatin1Char('/');
}

QString ServiceAccountPageUrl() {
    return QStringLiteral("https://") + ServiceWebHost() + QStringLiteral("/meinkonto");
}
