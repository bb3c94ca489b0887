#include "service_hosts.h"

QString ServiceFileHost() {
    return QStringLiteral(TAVELLO_FILE_HOST);
}

QString ServiceWebHost() {
    return QStringLiteral(TAVELLO_WEB_HOST);
}
