// skin-sheet: the picture sheet of the skin, for a person to judge.
//
//   skin-sheet [--app <application folder>] --out <folder>
//
// Run under a display (xvfb-run -a -s "-screen 0 1920x1080x24"); writes
// pictures-N.png (the skin's pictures), tiles-N.png (the channel-logo
// tiles) and widgets.png (stock widgets under the joined style sheets).
#include "joined_style_sheet.h"
#include "skin_sheet_pages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QThread>

#include <cstdio>

using namespace tavello::skingen;

// The X11 platform's D-Bus connection keeps a buffer that libdbus never
// frees; it is not this program's.
#if defined(TAVELLO_LEAK_CHECKS)
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace {

// The fonts and substitutions the program itself sets up at start.
void RegisterApplicationFonts(const QString &applicationFolder) {
    const QDir fonts(applicationFolder + QStringLiteral("/Fonts"));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    }
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Open Sans"));
}

bool Save(QWidget &page, const QString &path) {
    page.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    const bool saved = page.grab().save(path);
    page.hide();
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption app(QStringLiteral("app"), QStringLiteral("application folder"),
                                 QStringLiteral("folder"), QStringLiteral(TAVELLO_APP_DIR));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("folder of the pages"),
                                 QStringLiteral("folder"));
    parser.addOptions({app, out});
    parser.process(application);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "skin-sheet: --out is missing\n");
        return 1;
    }
    const QString applicationFolder = QDir(parser.value(app)).absolutePath();
    const QDir outFolder(parser.value(out));
    QDir().mkpath(outFolder.absolutePath());
    RegisterApplicationFonts(applicationFolder);

    bool ok = true;
    const std::vector<SheetEntry> pictures =
        LoadSheetEntries(applicationFolder, QStringLiteral("image"));
    const std::vector<SheetEntry> tiles =
        LoadSheetEntries(applicationFolder, QStringLiteral("ChannelLogo"));
    if (pictures.empty() || tiles.empty()) {
        std::fprintf(stderr, "skin-sheet: no pictures in %s (build app_assets first)\n",
                     qPrintable(applicationFolder));
        return 1;
    }
    int number = 1;
    for (auto &page :
         PicturePages(pictures, QStringLiteral("Skin pictures (Resources/skin/image/)"))) {
        ok = Save(*page, outFolder.filePath(QStringLiteral("pictures-%1.png").arg(number++))) && ok;
    }
    number = 1;
    for (auto &page :
         PicturePages(tiles, QStringLiteral("Channel-logo tiles (Resources/skin/ChannelLogo/)"))) {
        ok = Save(*page, outFolder.filePath(QStringLiteral("tiles-%1.png").arg(number++))) && ok;
    }

    QStringList missing;
    application.setStyleSheet(JoinedStyleSheet(applicationFolder, &missing));
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "skin-sheet: missing sheets: %s\n",
                     qPrintable(missing.join(QStringLiteral(", "))));
        ok = false;
    }
    auto widgets = WidgetPage();
    ok = Save(*widgets, outFolder.filePath(QStringLiteral("widgets.png"))) && ok;
    return ok ? 0 : 1;
}
