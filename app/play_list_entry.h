// Play-list entries: the receiver's service record of a channel with the
// display record that the lists show, and the texts a display record owns.
//
// A text is a NUL-terminated byte string: null, a block from the receiver
// heap (SM_Malloc) that the record owns, or, when empty, the one shared
// empty text that is never released. Every producer stores an empty text as
// the shared text or null, never as an owned block, so the release rule
// (released only when non-null and non-empty) frees exactly the owned
// blocks.
#ifndef TAVELLO_APP_PLAY_LIST_ENTRY_H
#define TAVELLO_APP_PLAY_LIST_ENTRY_H

#include "si/dvb_service.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// The display record of an entry; also a free-standing record of the guide
// and search views.
struct ChannelsItem {
    int64_t lcnData;    // the service's logical channel number
    char *logPicData;   // logo file name below the skin's "ChannelLogo" folder
    char *channelsName; // raw DVB service name
    char *eventName;    // present event title, or the translated "no information"
    char *startTimeChr; // "%02d:%02d"
    char *endTimeChr;   // "%02d:%02d"
    int64_t progress;   // percent of the present event elapsed, 0 to 100
    int64_t startTime;  // seconds since 1970 on the receiver's clock
    int64_t endTime;    // startTime + duration
    int32_t duration;   // seconds
};
typedef ChannelsItem *pChannelsItem;

// One entry: its own service record and its own display record, owned by
// the store that holds it.
struct PlaylistItemInfo {
    dvb_service_t *pServiceInfo;
    ChannelsItem *pChannelsItem;
};
typedef PlaylistItemInfo *pPlaylistItemInfo_t;

// Texts.
// The shared empty text.
char *SharedEmptyText();
// The release rule: an owned text (non-null, non-empty) goes back to the
// receiver heap; the pointer is null afterwards in every case.
void ReleaseText(char *&text);
// A copy of the text up to its first NUL byte, reading at most length
// bytes: the shared empty text when that is empty, an owned block
// otherwise; null for a null text or when the heap is exhausted.
char *CopyText(const char *text, size_t length);
char *CopyText(const char *text);
char *CopyText(const QByteArray &bytes);
// Replaces a text, releasing the old one by the release rule.
void ReplaceText(char *&text, char *replacement);
// The hour and minute of guide seconds (seconds since 1970 on the
// receiver's clock) as an owned "%02d:%02d" text; null when the heap is
// exhausted.
char *ClockText(int64_t seconds);

// Display records, from the receiver heap.
// A record with every number 0 and every text the shared empty text; null
// when the heap is exhausted.
ChannelsItem *NewChannelsItem();
// The five texts by the release rule.
void ReleaseChannelsItemTexts(ChannelsItem *item);
// The texts, then the record; null is ignored.
void FreeChannelsItem(ChannelsItem *item);
// A deep copy: the numbers, and each text copied by CopyText (null stays
// null); null when the heap is exhausted (nothing is left allocated).
ChannelsItem *CopyChannelsItem(const ChannelsItem &item);

// Entries.
// An entry with a zero service record and a record of NewChannelsItem.
PlaylistItemInfo *NewPlaylistItem();
// Releases an entry: the texts of its display record by the release rule,
// then the service record, the display record and the entry; null records
// and a null entry are ignored.
void FreePlaylistItem(PlaylistItemInfo *item);

#endif
