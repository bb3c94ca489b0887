// The channel-logo tiles: one rounded tile per logo file of the logo table,
// carrying the first channel name of that file in white, on a colour that a
// stable hash of the name chooses; and the two neutral default tiles.
#ifndef TAVELLO_TOOLS_SKINGEN_LOGO_TILES_H
#define TAVELLO_TOOLS_SKINGEN_LOGO_TILES_H

#include "logo_table.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <vector>

namespace tavello::skingen {

class PictureFiles;

// The tile size: it fits the smallest logo label of the views (176 x 62).
inline constexpr QSize kTileSize(170, 60);

// The tile's colour: the same name always gives the same colour, dark
// enough for white text.
QColor TileColour(const QString &name);

// The tile of a channel name (at most two lines, shrunk to fit).
QImage LogoTile(const QString &name);

// A tile without text for channels without a logo of their own.
QImage NeutralTile();

// Writes one tile per file of the table and the two default tiles
// ("DefaultLogo.png", "DefaultLogo.svg.png") into the skin's ChannelLogo/.
void WriteLogoTiles(PictureFiles &files, const std::vector<LogoRow> &rows);

} // namespace tavello::skingen

#endif
