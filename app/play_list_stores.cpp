#include "play_list_stores.h"

// The stores come with the play-list entries.
void CreatePlayListDataBases() {}
