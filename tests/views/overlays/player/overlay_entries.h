// Play-list entries of the overlay tests, made as the stores make them and
// released by the owner: a channel with a present event.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_OVERLAY_ENTRIES_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_OVERLAY_ENTRIES_H

#include "play_list_entry.h"

#include <memory>

struct EntryTexts {
    const char *logo = nullptr; // logo file name, null for none
    const char *name = "Das Erste HD";
    const char *event = "Tagesschau";
    const char *start = "20:00";
    const char *end = "20:15";
    int progress = 40;
};

struct EntryRelease {
    void operator()(PlaylistItemInfo *entry) const { FreePlaylistItem(entry); }
};
using Entry = std::unique_ptr<PlaylistItemInfo, EntryRelease>;

Entry MakeEntry(const EntryTexts &texts = {});

// Empties the current, original and custom play lists (without releasing
// their entries) under PlayListMutex.
void EmptyStores();

#endif
