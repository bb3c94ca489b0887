// The look of the settings panels that paint themselves (the settings menu
// and the audio-and-video sub-menu): a solid block with the shadow picture
// as a strip at the right edge. The page opened beside a panel starts under
// that strip.
#ifndef TAVELLO_VIEWS_SETTINGS_SETTING_PANEL_PAINT_H
#define TAVELLO_VIEWS_SETTINGS_SETTING_PANEL_PAINT_H

#include <QColor>
#include <QString>

class QWidget;

constexpr int kSettingPanelShadowWidth = 17;

// Paints panel: the picture of shadowPath, read from the file, stretched to
// the strip at the right edge (nothing there when it cannot be read), and
// the block left of it.
void PaintSettingPanel(QWidget *panel, const QString &shadowPath, const QColor &block);

#endif
