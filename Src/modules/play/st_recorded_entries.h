// The stream entries of the caption that runs, under the caption lock: the
// DVB subtitle entry while DVB subtitles run, the teletext entry while
// teletext or teletext subtitles run; all zero otherwise.
#ifndef TAVELLO_PLAY_ST_RECORDED_ENTRIES_H
#define TAVELLO_PLAY_ST_RECORDED_ENTRIES_H

#include "play/es_info.h"

namespace tavello::play {

// The caption lock also serialises the teletext page functions.
bool CreateCaptionLock();
void DeleteCaptionLock();
void LockCaption();
void UnlockCaption();

DvbSubtitleEntry RecordedDvbSubtitle();
void RecordDvbSubtitle(const DvbSubtitleEntry &entry);
TeletextEntry RecordedTeletext();
void RecordTeletext(const TeletextEntry &entry);
void ClearRecordedEntries();

} // namespace tavello::play

#endif
