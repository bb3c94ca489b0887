/*
 * Converts a stored second count for display; zero and negative counts give empty text.
 */
#include "last_online_sync_date.h"

#include <QDateTime>
#include <QLocale>

QString LastOnlineSyncDateText(qint64 seconds) {
    if (seconds <= 0) {
        return QString();
    }
    return QLocale::system().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat);
}
