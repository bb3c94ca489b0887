#include "channel_list_index.h"

// The index and its file come with the play-list stores.
void CreateChnanelListDataBase() {}

void FreeChnanelListDataBase() {}
