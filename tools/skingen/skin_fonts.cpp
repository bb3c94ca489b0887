/*
 * Loads the font files into Qt's font database and builds fonts by family name, so registration
 * has to come before the first text is drawn.
 */
#include "skin_fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace tavello::skingen {

bool RegisterSkinFonts(const QString &openSansFolder, QString *error) {
    const QDir folder(openSansFolder);
    for (const char *file : {"OpenSans-Regular.ttf", "OpenSans-Semibold.ttf"}) {
        const QString path = folder.filePath(QString::fromLatin1(file));
        // A negative id means failure; the loop stops there, and a font registered before it stays
        // registered.
        if (QFontDatabase::addApplicationFont(path) < 0) {
            *error = QStringLiteral("cannot register the font ") + path;
            return false;
        }
    }
    return true;
}

QFont SemiboldFont(int pixelSize) {
    QFont font(QStringLiteral("Open Sans Semibold"));
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace tavello::skingen
