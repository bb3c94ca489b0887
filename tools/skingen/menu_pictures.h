// The pictures of the main menu column and of the menus beside it: the
// shadow strips, the five signal levels, the update badge and the vertical
// "MAIN MENU" captions.
#ifndef TAVELLO_TOOLS_SKINGEN_MENU_PICTURES_H
#define TAVELLO_TOOLS_SKINGEN_MENU_PICTURES_H

#include <QImage>
#include <QString>

namespace tavello::skingen {

class PictureFiles;

// A shadow strip of the given width: black fading from the left edge to
// nothing at the right edge, tall enough to be stretched to any height.
QImage ShadowStrip(int width);

// The 20 x 20 signal icon with level (0 to 4) of its four bars lit.
QImage SignalIcon(int level);

// The 29 x 29 update badge: an exclamation mark on a round patch.
QImage UpdateBadge();

// The 38 x 188 vertical caption, white on transparent, read from bottom to
// top, in Open Sans Semibold at the given pixel size.
QImage MenuCaption(const QString &text, int pixelSize);

// The largest pixel size (at most maxSize) at which every caption fits.
int MenuCaptionSize(const QStringList &captions, int maxSize);

// Writes every picture of this file under image/MainMenu/.
void WriteMenuPictures(PictureFiles &files);

} // namespace tavello::skingen

#endif
