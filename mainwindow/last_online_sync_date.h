// The text of the last online synchronisation shown on the software-update
// page.
#ifndef TAVELLO_MAINWINDOW_LAST_ONLINE_SYNC_DATE_H
#define TAVELLO_MAINWINDOW_LAST_ONLINE_SYNC_DATE_H

#include <QString>
#include <QtGlobal>

// The local date and time of seconds since 1970, in the system locale's
// short format. All 64 bits of the stored count are used, so dates from 2038 on
// are shown as they are. No count (0, the value before any synchronisation)
// gives an empty text.
QString LastOnlineSyncDateText(qint64 seconds);

#endif
