#include "view_list_items.h"

#include "list_item_factories.h"
#include "overlays/play_list_item.h"

namespace {

PlayListRowWidget *CreatePlayListItem(QWidget *parent) {
    return new PlayListItem(parent);
}

} // namespace

void RegisterViewListItems() {
    ListItemFactories factories = GetListItemFactories();
    // Each area sets the factory of the items it owns here.
    factories.playListRow = &CreatePlayListItem;
    SetListItemFactories(factories);
}
