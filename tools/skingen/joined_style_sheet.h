// The application style sheet as the program builds it from the skin
// folder: colour, font, icon and layout sheets joined in this order, with
// "%1" in the colour and icon sheets standing for the application folder.
#ifndef TAVELLO_TOOLS_SKINGEN_JOINED_STYLE_SHEET_H
#define TAVELLO_TOOLS_SKINGEN_JOINED_STYLE_SHEET_H

#include <QString>
#include <QStringList>

namespace tavello::skingen {

// The four sheet files in joining order.
const QStringList &StyleSheetFiles();

// True for the sheets in which "%1" is replaced (and url() may stand).
bool SheetTakesUrls(const QString &sheetFile);

// The joined sheets of applicationFolder/Resources/skin/, "%1" replaced by
// the application folder written with "/" and ending with "/"; a missing
// file is left out and named in *missing.
QString JoinedStyleSheet(const QString &applicationFolder, QStringList *missing = nullptr);

} // namespace tavello::skingen

#endif
