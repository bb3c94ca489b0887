/*
 * Draws a rounded tile for each logo file and saves it under the skin folder. A name is hashed to
 * a base colour, TileBase paints the shaded body in that colour, and LogoTile sets the name on
 * top; NeutralTile puts a drawn symbol on the same body instead.
 */
#include "logo_tiles.h"

#include "fitted_text.h"
#include "picture_files.h"
#include "skin_colours.h"
#include "transparent_canvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>

namespace tavello::skingen {

namespace {

constexpr double kRadius = 9;
// Leaves 9 pixels at the sides and 5 above and below, so 152 x 50 remain for text.
const QRectF kTextBox(9, 5, kTileSize.width() - 18, kTileSize.height() - 10);

// FNV-1a over the UTF-8 bytes: stable across runs and machines.
uint32_t StableHash(const QString &text) {
    uint32_t hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // The cast matters where char is signed: a byte above 127 would be sign-extended and
        // change the hash.
        hash ^= static_cast<uint8_t>(byte);
        hash *= 16777619u;
    }
    return hash;
}

QImage TileBase(const QColor &colour) {
    QImage image = TransparentCanvas(kTileSize.width(), kTileSize.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset centres the 1-pixel outline on the border pixels; on the image edge
    // half of it would be cut off.
    outline.addRoundedRect(QRectF(0.5, 0.5, kTileSize.width() - 1, kTileSize.height() - 1), kRadius,
                           kRadius);
    QLinearGradient fill(0, 0, 0, kTileSize.height());
    fill.setColorAt(0, colour.lighter(118));
    fill.setColorAt(1, colour.darker(112));
    painter.fillPath(outline, fill);
    painter.setPen(QPen(colour.lighter(150), 1));
    painter.drawPath(outline);
    return image;
}

} // namespace

QColor TileColour(const QString &name) {
    const uint32_t hash = StableHash(name);
    const int hue = static_cast<int>(hash % 360);
    // Different bits of the hash vary saturation from 0.50 to 0.69 and value from 0.36 to 0.43, so
    // names of similar hue can still differ while the tile stays dark.
    const double saturation = 0.50 + ((hash >> 9) % 20) / 100.0;
    const double value = 0.36 + ((hash >> 17) % 8) / 100.0;
    return QColor::fromHsvF(hue / 360.0, saturation, value);
}

QImage LogoTile(const QString &name) {
    QImage image = TileBase(TileColour(name));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Tries sizes 22 down to 8. A name that does not fit even at 8 leaves the tile without text.
    // Blanks are trimmed only here; the colour comes from the name as given.
    const FittedText text = FitText(name.trimmed(), kTextBox.size(), 2, 22, 8);
    DrawFittedText(painter, text, kTextBox, kText);
    return image;
}

QImage NeutralTile() {
    QImage image = TileBase(kNavyRaised);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A small screen on its stand, in the track colour.
    painter.setPen(QPen(kTrack, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(68, 14, 34, 24), 3, 3);
    painter.drawLine(QPointF(78, 45), QPointF(92, 45));
    painter.drawLine(QPointF(85, 38), QPointF(85, 45));
    return image;
}

void WriteLogoTiles(PictureFiles &files, const std::vector<LogoRow> &rows) {
    const QString folder = QStringLiteral("Resources/skin/ChannelLogo/");
    for (const LogoFile &logo : LogoFiles(rows)) {
        files.Save(LogoTile(logo.firstName), folder + logo.file);
    }
    // Drawn once and saved under both names, so the two files show the same picture.
    const QImage neutral = NeutralTile();
    files.Save(neutral, folder + QStringLiteral("DefaultLogo.png"));
    files.Save(neutral, folder + QStringLiteral("DefaultLogo.svg.png"));
}

} // namespace tavello::skingen
