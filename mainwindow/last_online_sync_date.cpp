#include "last_online_sync_date.h"

#include <QDateTime>

QString LastOnlineSyncDateText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(Qt::SystemLocaleDate);
}
