// The saved channel lists: one folder each below the folder of the lists,
// named after the date and time of the save so that the newest name sorts
// last, each holding its "channellist.txt".
#ifndef TAVELLO_SI_CHANNEL_LIST_FOLDERS_H
#define TAVELLO_SI_CHANNEL_LIST_FOLDERS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The list file of a folder; a save writes it beside it first and renames
// it when it is whole.
#define CHANNEL_FILE_NAME "channellist.txt"

// folder: UTF-8 bytes ending with "/", no terminator. 0 when its
// "channellist.txt" can be loaded as it stands; -1 with the reason in
// damage (room bytes, zero-terminated; may be null) when it cannot.
int CHANNEL_CheckServiceInfoFile(const char *folder, uint32_t folderLength, char *damage,
                                 uint32_t room);

// The list to load at start: the newest folder below listsFolder (ending in
// "/") whose "channellist.txt" can be loaded as it stands. A newer folder
// without one (a save that did not finish, a damaged file) is reported as a
// stored-file damage and left as it is. The folder text (ending in "/",
// zero-terminated) goes to out; its length, or 0 when no folder holds a
// readable list or the text does not fit room bytes.
uint32_t CHANNEL_FindNewestReadableListFolder(const char *listsFolder, char *out, uint32_t room);

#ifdef __cplusplus
}
#endif

#endif
