// What the TV guide's NOW list and the programme-search list ask of a
// channel tile. The guide builds the tile itself (TvGuideIconListItem); the
// lists create it through the registered factory (list_item_factories.h).
#ifndef TAVELLO_WIDGETS_GUIDE_TILE_WIDGET_H
#define TAVELLO_WIDGETS_GUIDE_TILE_WIDGET_H

#include "si/dvb_service.h"

#include <QString>
#include <QWidget>

struct ChannelsItem;

class GuideTileWidget : public QWidget {
    Q_OBJECT

public:
    explicit GuideTileWidget(QWidget *parent = nullptr);

    // A path into the skin folder (it holds SkinMarker()) is shown as a
    // picture, any other text as text.
    virtual void SetLogo(const QString &logo) = 0;
    virtual void SetTitle(const QString &title) = 0;
    virtual void SetTime(const QString &time) = 0;
    virtual void SetProgress(const int &progress) = 0;
    // Drops what the tile kept, then keeps the key and a deep copy of a
    // complete record (logo name, event name, both time texts, duration,
    // start and end); an incomplete record leaves nothing kept.
    virtual void SetItemInfo(ServiceKey key, ChannelsItem *record) = 0;
    // With something kept and both buffers given: zero-fills both, then
    // writes the kept key and a fresh deep copy of the kept record, whose
    // texts the caller owns from then on. Otherwise nothing.
    virtual void GetItemInfo(ServiceKey *key, ChannelsItem *record) = 0;
};

#endif
