// The item widgets of the list widgets belong to the views; this registers
// their factories with the list widgets (widgets/list_item_factories.h).
// The player, viewshot and the views' tests call it once before the first
// list is filled.
#ifndef TAVELLO_VIEWS_VIEW_LIST_ITEMS_H
#define TAVELLO_VIEWS_VIEW_LIST_ITEMS_H

void RegisterViewListItems();

#endif
