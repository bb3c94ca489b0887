/*
 * Reads the skin's sheets in a fixed order and concatenates them into one string, filling in the
 * application folder where a sheet may refer to files.
 */
#include "joined_style_sheet.h"

#include <QDir>
#include <QFile>

namespace tavello::skingen {

const QStringList &StyleSheetFiles() {
    // The order matters, since among equally specific rules the later one wins.
    static const QStringList files = {
        QStringLiteral("colorStyle.qss"), QStringLiteral("fontStyle.qss"),
        QStringLiteral("iconStyle.qss"), QStringLiteral("layoutStyle.qss")};
    return files;
}

bool SheetTakesUrls(const QString &sheetFile) {
    return sheetFile == QLatin1String("colorStyle.qss") ||
           sheetFile == QLatin1String("iconStyle.qss");
}

QString JoinedStyleSheet(const QString &applicationFolder, QStringList *missing) {
    QString folder = QDir::fromNativeSeparators(QDir(applicationFolder).absolutePath());
    // A root folder already ends with a slash, so one is added only when absent.
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    QString joined;
    for (const QString &name : StyleSheetFiles()) {
        QFile file(folder + QStringLiteral("Resources/skin/") + name);
        if (!file.open(QIODevice::ReadOnly)) {
            if (missing != nullptr) {
                *missing << name;
            }
            continue;
        }
        QString sheet = QString::fromUtf8(file.readAll());
        // In the other sheets a "%1" stays as it is.
        if (SheetTakesUrls(name)) {
            sheet.replace(QStringLiteral("%1"), folder);
        }
        joined += sheet;
        // Keeps the end of one sheet from running into the start of the next.
        joined += QLatin1Char('\n');
    }
    return joined;
}

} // namespace tavello::skingen
