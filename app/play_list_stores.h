// The process-wide play-list stores: the current play list, the original
// and the custom channel list and the deleted list.
#ifndef TAVELLO_APP_PLAY_LIST_STORES_H
#define TAVELLO_APP_PLAY_LIST_STORES_H

// Makes the four stores (empty) at start.
void CreatePlayListDataBases();

#endif
