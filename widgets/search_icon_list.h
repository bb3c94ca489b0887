// The programmes found by the programme search: one channel tile per
// programme (logo or name, title, time, progress). A click hands out the
// programme's service key and a copy of its display record in two buffers
// that every SearchIconList shares: valid until the next click, whose
// copies replace them.
#ifndef TAVELLO_WIDGETS_SEARCH_ICON_LIST_H
#define TAVELLO_WIDGETS_SEARCH_ICON_LIST_H

#include "item_widget_list.h"
#include "play_list_entry.h"
#include "si/dvb_service.h"

class SearchIconList : public ItemWidgetList {
    Q_OBJECT

public:
    // The parent is not passed on: the search page's layout makes the list
    // a child.
    explicit SearchIconList(QWidget *parent = nullptr);

    // A null record adds nothing. The row keeps copies of what its tile
    // shows and keeps, taken now, until the tile is made as the row comes
    // into view (ItemWidgetList::AppendRowMadeInView); the tile keeps its
    // own copies.
    void AddItem(ServiceKey key, ChannelsItem *record);
    void ClearItems();

signals:
    // ServiceInfo points to the 12-byte key buffer: only the ServiceKey at
    // the start of the record is there.
    void IconItemClickedSig(dvb_service_t *ServiceInfo, pChannelsItem ProgramInfo);

public slots:
    void TvShowsItemClicked(QListWidgetItem *item);
};

#endif
