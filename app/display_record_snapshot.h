// A copy of a display record as values, made while PlayListMutex is held,
// so that a view can show an entry after it has let the lock go while the
// guide refresh thread replaces the record's texts.
#ifndef TAVELLO_APP_DISPLAY_RECORD_SNAPSHOT_H
#define TAVELLO_APP_DISPLAY_RECORD_SNAPSHOT_H

#include "play_list_entry.h"

#include <QByteArray>
#include <QtGlobal>

struct DisplayRecordSnapshot {
    qint64 lcnData = 0;
    QByteArray logPicData;   // a null text gives an empty array
    QByteArray channelsName; // raw DVB text
    QByteArray eventName;
    QByteArray startTimeChr;
    QByteArray endTimeChr;
    qint64 progress = 0;
    qint64 startTime = 0;
    qint64 endTime = 0;
    qint32 duration = 0;
};

// The caller holds PlayListMutex. A null record gives the empty snapshot.
DisplayRecordSnapshot SnapshotDisplayRecord(const ChannelsItem *item);

#endif
