// The fonts the pictures are drawn with: the Open Sans files that the build
// also copies into the application folder, registered from their folder so
// that no system-wide font decides how a caption looks.
#ifndef TAVELLO_TOOLS_SKINGEN_SKIN_FONTS_H
#define TAVELLO_TOOLS_SKINGEN_SKIN_FONTS_H

#include <QFont>
#include <QString>

namespace tavello::skingen {

// Registers "OpenSans-Semibold.ttf" and "OpenSans-Regular.ttf" of the
// folder; false, with the reason in *error, when one cannot be registered.
bool RegisterSkinFonts(const QString &openSansFolder, QString *error);

// "Open Sans Semibold" at the pixel size (captions, tiles, icons' letters).
QFont SemiboldFont(int pixelSize);

} // namespace tavello::skingen

#endif
