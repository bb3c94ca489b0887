// What the guide's logo strip and the search's channel list ask of a logo
// tile. The guide builds the tile itself (TvGuideLogoIconListItem); the
// lists create it through the registered factory (list_item_factories.h).
#ifndef TAVELLO_WIDGETS_LOGO_TILE_WIDGET_H
#define TAVELLO_WIDGETS_LOGO_TILE_WIDGET_H

#include <QString>
#include <QWidget>

class LogoTileWidget : public QWidget {
    Q_OBJECT

public:
    explicit LogoTileWidget(QWidget *parent = nullptr);

    // A path into the skin folder (it holds SkinMarker()) is shown as a
    // picture, any other text as text.
    virtual void SetLogo(const QString &logo) = 0;
};

#endif
