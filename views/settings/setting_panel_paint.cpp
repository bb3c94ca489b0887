/*
 * Paints a settings panel as a solid block with a stretched shadow strip at its right; the path
 * overload loads the picture and calls the pixmap one.
 */
#include "setting_panel_paint.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

const char kSettingMenuBlock[] = "#111b2f";
const char kAudioVideoPanelBlock[] = "#18253d";

void PaintSettingPanel(QWidget *panel, const QString &shadowPath, const QColor &block) {
    // Read at each paint: the picture is small, and no copy of it stays.
    PaintSettingPanel(panel, QPixmap(shadowPath), block);
}

void PaintSettingPanel(QWidget *panel, const QPixmap &shadow, const QColor &block) {
    QPainter painter(panel);
    // For a panel 217 wide the block takes 200 and the strip starts at x 200.
    const int blockWidth = panel->width() - kSettingPanelShadowWidth;
    if (!shadow.isNull()) {
        painter.drawPixmap(blockWidth, 0,
                           shadow.scaled(kSettingPanelShadowWidth, panel->height(),
                                         Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    // Without NoPen an outline would be drawn round the block.
    painter.setPen(Qt::NoPen);
    painter.setBrush(block);
    painter.drawRoundedRect(QRect(0, 0, blockWidth, panel->height()), 0, 0);
}
