// The channel-list index: the process-wide map from a saved channel list's
// name to its folder.
#ifndef TAVELLO_APP_CHANNEL_LIST_INDEX_H
#define TAVELLO_APP_CHANNEL_LIST_INDEX_H

// Makes the index (empty) at start; frees it at the end.
void CreateChnanelListDataBase();
void FreeChnanelListDataBase();

#endif
