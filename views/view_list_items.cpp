/*
 * Supplies functions that create the views' row and tile widgets and registers them together. The
 * list widgets thus get their items through base-class pointers, without knowing the concrete
 * classes.
 */
#include "view_list_items.h"

#include "guide/tv_guide_icon_list_item.h"
#include "guide/tv_guide_logo_icon_list_item.h"
#include "guide/tv_guide_schedule_list_item.h"
#include "list_item_factories.h"
#include "overlays/player/play_list_item.h"

namespace {

PlayListRowWidget *CreatePlayListItem(QWidget *parent) {
    return new PlayListItem(parent);
}

} // namespace

void RegisterViewListItems() {
    // Starting from the current set keeps any factory that is not assigned below when the whole
    // set is written back.
    ListItemFactories factories = GetListItemFactories();
    // Each area sets the factory of the items it owns here.
    factories.playListRow = &CreatePlayListItem;
    factories.guideTile = [](QWidget *parent) -> GuideTileWidget * {
        return new TvGuideIconListItem(parent);
    };
    factories.logoTile = [](QWidget *parent) -> LogoTileWidget * {
        return new TvGuideLogoIconListItem(parent);
    };
    factories.scheduleRow = [](QWidget *parent) -> ScheduleRowWidget * {
        return new TvGuideScheduleListItem(parent);
    };
    SetListItemFactories(factories);
}
