// The entry that the channel sorting page puts into the custom or the
// deleted list for a service of another list: a copy of the service record
// and a display record with the channel number, the logo name and the
// service name, the event texts empty. The receiving list owns it.
#ifndef TAVELLO_VIEWS_SCAN_CUSTOM_ENTRY_COPY_H
#define TAVELLO_VIEWS_SCAN_CUSTOM_ENTRY_COPY_H

struct PlaylistItemInfo;

// The name is the service record's name up to its first NUL, at most 127
// bytes, always terminated; a null logo name stays null. A text whose
// allocation fails is null and the entry is still made. Null when the
// source has no service record or the display record cannot be had.
PlaylistItemInfo *CopyCustomEntry(const PlaylistItemInfo &source);

#endif
