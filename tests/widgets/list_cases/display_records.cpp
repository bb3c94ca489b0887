/*
 * Builds filled ChannelsItem records for the list tests: the texts are copied into a new record,
 * the numbers are set, and the owning pointer that is returned frees the record.
 */
#include "display_records.h"

const char kSkinLogo[] = "3sat.png";

namespace {

char *TextOrNull(const char *text) {
    return text != nullptr ? CopyText(text) : nullptr;
}

} // namespace

Record MakeRecord(const RecordTexts &texts) {
    Record record(NewChannelsItem());
    ReplaceText(record->logPicData, TextOrNull(texts.logo));
    ReplaceText(record->channelsName, TextOrNull(texts.name));
    ReplaceText(record->eventName, TextOrNull(texts.event));
    ReplaceText(record->startTimeChr, TextOrNull(texts.start));
    ReplaceText(record->endTimeChr, TextOrNull(texts.end));
    record->lcnData = 1;
    record->progress = texts.progress;
    // 19:00 UTC, which is the default start text 20:00 in a zone one hour ahead. The times stay
    // the same when a test passes other texts.
    record->startTime = 1765566000;
    record->duration = 900;
    record->endTime = record->startTime + record->duration;
    return record;
}
