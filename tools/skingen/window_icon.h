// The program's window icon: the play mark on a navy tile, 256 x 256, which
// the build writes as an ICO file and compiles into the program as the
// resource ":/Resources/playerlogo.ico".
#ifndef TAVELLO_TOOLS_SKINGEN_WINDOW_ICON_H
#define TAVELLO_TOOLS_SKINGEN_WINDOW_ICON_H

#include <QImage>

namespace tavello::skingen {

QImage WindowIcon();

} // namespace tavello::skingen

#endif
