/*
 * Copies the fields of a display record one by one into a value, the texts through a helper that
 * accepts null pointers.
 */
#include "display_record_snapshot.h"

#include "play_list_mutex.h"

namespace {

// QByteArray(text) copies the bytes up to the NUL, so the result stays valid after the record's
// own text is released.
QByteArray Bytes(const char *text) {
    return text == nullptr ? QByteArray() : QByteArray(text);
}

} // namespace

DisplayRecordSnapshot SnapshotDisplayRecord(const ChannelsItem *item) {
    AssertPlayListLocked("SnapshotDisplayRecord");
    DisplayRecordSnapshot snapshot;
    if (item == nullptr) {
        return snapshot;
    }
    snapshot.lcnData = item->lcnData;
    snapshot.logPicData = Bytes(item->logPicData);
    snapshot.channelsName = Bytes(item->channelsName);
    snapshot.eventName = Bytes(item->eventName);
    snapshot.startTimeChr = Bytes(item->startTimeChr);
    snapshot.endTimeChr = Bytes(item->endTimeChr);
    snapshot.progress = item->progress;
    snapshot.startTime = item->startTime;
    snapshot.endTime = item->endTime;
    snapshot.duration = item->duration;
    return snapshot;
}
