// Play-list entries of the overlay tests, made as the stores make them and
// released by the owner: a channel with a present event, from the list
// cases' record texts.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_OVERLAY_ENTRIES_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_OVERLAY_ENTRIES_H

#include "list_cases/display_records.h"

#include "play_list_entry.h"

#include <memory>

struct EntryRelease {
    void operator()(PlaylistItemInfo *entry) const { FreePlaylistItem(entry); }
};
using Entry = std::unique_ptr<PlaylistItemInfo, EntryRelease>;

Entry MakeEntry(const RecordTexts &texts = {});

// Empties the current, original and custom play lists (without releasing
// their entries) under PlayListMutex.
void EmptyStores();

// The logo rule's cases of a channel named name: columns "logo" (logo file
// name, a null array for none), "picture" (a picture is shown) and "text"
// (the text shown).
void AddLogoRuleRows(const char *name);

#endif
