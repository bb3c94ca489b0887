// skingen: draws every picture of the skin into the application folder.
//
//   skingen --out <application folder> --table <channel_logo_table.tsv>
//           --fonts <folder of the Open Sans files> --icon <playerlogo.ico>
//           [--stamp <file written last>]
//
// The folders "Resources/skin/image" and "Resources/skin/ChannelLogo" below
// the application folder belong to it: they are emptied first, so no
// picture of an earlier run stays behind.
#include "animations.h"
#include "logo_table.h"
#include "logo_tiles.h"
#include "menu_pictures.h"
#include "offscreen_screen_leak.h"
#include "picture_files.h"
#include "sheet_pictures.h"
#include "skin_fonts.h"
#include "window_icon.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

using namespace tavello::skingen;

namespace {

// Hands back the exit code 1 after printing, so that main can report and leave in a single return
// statement.
int Fail(const QString &message) {
    std::fprintf(stderr, "skingen: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    // Registering fonts and drawing text need the application object, so it has to exist before
    // the steps below.
    QGuiApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    QCommandLineParser parser;
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("application folder"),
                                 QStringLiteral("folder"));
    const QCommandLineOption table(QStringLiteral("table"), QStringLiteral("logo table"),
                                   QStringLiteral("file"));
    const QCommandLineOption fonts(QStringLiteral("fonts"), QStringLiteral("Open Sans folder"),
                                   QStringLiteral("folder"));
    const QCommandLineOption icon(QStringLiteral("icon"), QStringLiteral("window icon file"),
                                  QStringLiteral("file"));
    const QCommandLineOption stamp(QStringLiteral("stamp"), QStringLiteral("written when done"),
                                   QStringLiteral("file"));
    parser.addOptions({out, table, fonts, icon, stamp});
    // An unknown option or a missing value ends the process inside this call, so the code below
    // sees only well-formed options.
    parser.process(application);
    // The stamp is optional and therefore not in this list.
    for (const QCommandLineOption &required : {out, table, fonts, icon}) {
        if (!parser.isSet(required)) {
            return Fail(QStringLiteral("--%1 is missing").arg(required.names().front()));
        }
    }

    QString error;
    // Fonts and table are loaded before the folders are emptied, so a bad path in either one
    // leaves the pictures of the last run in place.
    if (!RegisterSkinFonts(parser.value(fonts), &error)) {
        return Fail(error);
    }
    const std::vector<LogoRow> rows = ReadLogoTable(parser.value(table), &error);
    // No rows can mean a failed read or a table without entries; an empty error text tells the
    // second case from the first.
    if (rows.empty()) {
        return Fail(error.isEmpty() ? QStringLiteral("the logo table is empty") : error);
    }

    const QDir applicationFolder(parser.value(out));
    // The emptying has to come before the writers below, or it would delete their new pictures.
    for (const char *owned : {"Resources/skin/image", "Resources/skin/ChannelLogo"}) {
        QDir(applicationFolder.filePath(QString::fromLatin1(owned))).removeRecursively();
    }
    // The four writers share this object, and main looks at its errors only after all of them have
    // run.
    PictureFiles files(applicationFolder.absolutePath());
    WriteMenuPictures(files);
    WriteAnimations(files);
    WriteSheetPictures(files);
    WriteLogoTiles(files, rows);

    // The icon goes to a folder of its own choice, so it gets a separate PictureFiles and is not
    // part of the count in the stamp.
    const QFileInfo iconFile(parser.value(icon));
    PictureFiles iconFiles(iconFile.absolutePath());
    iconFiles.Save(WindowIcon(), iconFile.fileName());

    const QStringList errors = files.Errors() + iconFiles.Errors();
    if (!errors.isEmpty()) {
        return Fail(errors.join(QLatin1Char('\n')));
    }
    // A run with errors has already returned, so the stamp is touched only after the errors of
    // both objects were found empty.
    if (parser.isSet(stamp)) {
        QFile stampFile(parser.value(stamp));
        if (!stampFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return Fail(stampFile.fileName() + QStringLiteral(": ") + stampFile.errorString());
        }
        stampFile.write(QByteArray::number(files.Written().size()) + " pictures\n");
    }
    return 0;
}
