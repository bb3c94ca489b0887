#include "view_list_items.h"

#include "list_item_factories.h"

void RegisterViewListItems() {
    ListItemFactories factories = GetListItemFactories();
    // Each area sets the factory of the items it owns here.
    SetListItemFactories(factories);
}
