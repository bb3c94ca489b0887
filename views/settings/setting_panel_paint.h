// The look of the settings panels that paint themselves (the settings menu
// and the audio-and-video sub-menu): a solid block with the shadow picture
// as a strip at the right edge. The page opened beside a panel starts under
// that strip.
#ifndef TAVELLO_VIEWS_SETTINGS_SETTING_PANEL_PAINT_H
#define TAVELLO_VIEWS_SETTINGS_SETTING_PANEL_PAINT_H

#include <QColor>
#include <QString>

class QPixmap;
class QWidget;

constexpr int kSettingPanelShadowWidth = 17;
// The blocks of the settings menu and of the audio-and-video sub-menu.
extern const char kSettingMenuBlock[];     // "#111b2f"
extern const char kAudioVideoPanelBlock[]; // "#18253d"

// Paints panel: the picture of shadowPath, read from the file, stretched to
// the strip at the right edge (nothing there when it cannot be read), and
// the block left of it.
void PaintSettingPanel(QWidget *panel, const QString &shadowPath, const QColor &block);
// The same with the shadow picture at hand (a null one draws no strip).
void PaintSettingPanel(QWidget *panel, const QPixmap &shadow, const QColor &block);

#endif
