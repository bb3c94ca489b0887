#include "setting_panel_paint.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

void PaintSettingPanel(QWidget *panel, const QString &shadowPath, const QColor &block) {
    QPainter painter(panel);
    const int blockWidth = panel->width() - kSettingPanelShadowWidth;
    const QPixmap shadow(shadowPath);
    if (!shadow.isNull()) {
        painter.drawPixmap(blockWidth, 0,
                           shadow.scaled(kSettingPanelShadowWidth, panel->height(),
                                         Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(block);
    painter.drawRoundedRect(QRect(0, 0, blockWidth, panel->height()), 0, 0);
}
