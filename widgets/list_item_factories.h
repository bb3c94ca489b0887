// The one process-wide registry of the item widgets that the list widgets
// create. The item classes live with the views, above this library, so the
// views register them (RegisterViewListItems() in views/) before the first
// list is filled; tests register items of their own.
//
// A list whose factory is missing appends an empty list item instead, as it
// does for a null record, and says so in one debug line.
#ifndef TAVELLO_WIDGETS_LIST_ITEM_FACTORIES_H
#define TAVELLO_WIDGETS_LIST_ITEM_FACTORIES_H

class QWidget;
class PlayListRowWidget;
class GuideTileWidget;
class LogoTileWidget;
class ScheduleRowWidget;

struct ListItemFactories {
    PlayListRowWidget *(*playListRow)(QWidget *parent) = nullptr;
    GuideTileWidget *(*guideTile)(QWidget *parent) = nullptr;
    LogoTileWidget *(*logoTile)(QWidget *parent) = nullptr;
    ScheduleRowWidget *(*scheduleRow)(QWidget *parent) = nullptr;
};

// Replaces the registered factories. GUI thread only.
void SetListItemFactories(const ListItemFactories &factories);
const ListItemFactories &GetListItemFactories();

// A new item widget with the parent; null, with one debug line, when no
// factory is registered.
PlayListRowWidget *CreatePlayListRowWidget(QWidget *parent);
GuideTileWidget *CreateGuideTileWidget(QWidget *parent);
LogoTileWidget *CreateLogoTileWidget(QWidget *parent);
ScheduleRowWidget *CreateScheduleRowWidget(QWidget *parent);

#endif
