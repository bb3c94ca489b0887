// How the list cases read the real play-list row (PlayListItem).
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_PLAY_LIST_ITEM_PROBE_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_PLAY_LIST_ITEM_PROBE_H

#include "list_cases/list_item_probe.h"

ListItemProbe PlayListItemProbe();

#endif
