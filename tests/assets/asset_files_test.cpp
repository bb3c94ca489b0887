// The resource test: the application folder holds exactly the files the
// program loads from beside itself, and every path the user interface's
// sources, the style sheets and the logo table name is among them.
#include "asset_path_literals.h"
#include "assets_test_main.h"
#include "fixture_file.h"
#include "logo_table.h"
#include "sheet_lint.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace tavello;

namespace {

// Both macros have to be defined as string literals, since QStringLiteral accepts nothing else.
// The logo table, the style sheets and the sources are read below kSourceRoot, while the files
// they name are looked up below kApplicationFolder.
const QString kApplicationFolder = QStringLiteral(TAVELLO_APP_DIR);
const QString kSourceRoot = QStringLiteral(TAVELLO_SOURCE_DIR);

// Every file below Resources/, Language/ and Fonts/ of the application
// folder, except the channel-logo tiles (which follow the logo table).
const QStringList kExpectedFiles = {
    // style sheets
    "Resources/skin/colorStyle.qss",
    "Resources/skin/fontStyle.qss",
    "Resources/skin/iconStyle.qss",
    "Resources/skin/layoutStyle.qss",
    // pictures the views name
    "Resources/skin/image/MainMenu/MENU1-shadow.png",
    "Resources/skin/image/MainMenu/MENU2-shadow.png",
    "Resources/skin/image/MainMenu/MENU3-shadow.png",
    "Resources/skin/image/MainMenu/signal-0.png",
    "Resources/skin/image/MainMenu/signal-1.png",
    "Resources/skin/image/MainMenu/signal-2.png",
    "Resources/skin/image/MainMenu/signal-3.png",
    "Resources/skin/image/MainMenu/signal-4.png",
    "Resources/skin/image/MainMenu/exclamation.png",
    "Resources/skin/image/MainMenu/MAIN-MENU.png",
    "Resources/skin/image/MainMenu/MAIN-MENU-de.png",
    "Resources/skin/image/Initial/Loading.gif",
    "Resources/skin/image/Initial/arrow-left.png",
    "Resources/skin/image/Initial/arrow-right.png",
    "Resources/skin/image/search/Searching.gif",
    "Resources/skin/image/install/PROCESSING.gif",
    "Resources/skin/image/SimpleInfo/volume-black.png",
    // pictures the style sheets name
    "Resources/skin/image/Common/close.png",
    "Resources/skin/image/Common/combo-arrow.png",
    "Resources/skin/image/Common/help.png",
    "Resources/skin/image/KvPlayerClass/title-minimise.png",
    "Resources/skin/image/KvPlayerClass/title-maximise.png",
    "Resources/skin/image/KvPlayerClass/title-restore.png",
    "Resources/skin/image/KvPlayerClass/title-close.png",
    "Resources/skin/image/KvPlayerClass/wordmark.png",
    "Resources/skin/image/KvPlayerClass/wordmark-vertical.png",
    "Resources/skin/image/Layer/tick.png",
    "Resources/skin/image/Layer/cross.png",
    "Resources/skin/image/Layer/usb-stick.png",
    "Resources/skin/image/Layer/antenna.png",
    "Resources/skin/image/Layer/option-search.png",
    "Resources/skin/image/Layer/option-list.png",
    "Resources/skin/image/AutoSearchView/antenna.png",
    "Resources/skin/image/MediaInfoView/subtitle.png",
    "Resources/skin/image/MediaInfoView/subtitle-disabled.png",
    "Resources/skin/image/MediaInfoView/audio.png",
    "Resources/skin/image/MediaInfoView/audio-disabled.png",
    "Resources/skin/image/MediaInfoView/teletext.png",
    "Resources/skin/image/MediaInfoView/teletext-disabled.png",
    "Resources/skin/image/VioceContralBt/volume.png",
    "Resources/skin/image/VioceContralBt/mute.png",
    "Resources/skin/image/MailMessageNotifyView/mail-a.png",
    "Resources/skin/image/MailMessageNotifyView/mail-m.png",
    "Resources/skin/image/KvTeletextView/home.png",
    "Resources/skin/image/KvTeletextView/prev.png",
    "Resources/skin/image/KvTeletextView/next.png",
    "Resources/skin/image/KvTeletextView/back.png",
    "Resources/skin/image/TvGuideView/arrow-left.png",
    "Resources/skin/image/TvGuideView/arrow-right.png",
    // help pages
    "Resources/html/index.html",
    "Resources/html/faq.html",
    "Resources/html/help.css",
    "Resources/html-de/index.html",
    "Resources/html-de/faq.html",
    // translations
    "Language/kvplayer_de.qm",
    "Language/kvplayer_en.qm",
    // fonts and their licences
    "Fonts/OpenSans-Italic-webfont.ttf",
    "Fonts/OpenSans-LightItalic-webfont.ttf",
    "Fonts/OpenSans-Light-webfont.ttf",
    "Fonts/OpenSans-Regular-webfont.ttf",
    "Fonts/OpenSans-SemiboldItalic-webfont.ttf",
    "Fonts/OpenSans-Semibold-webfont.ttf",
    "Fonts/Carlito-Regular.ttf",
    "Fonts/Carlito-Bold.ttf",
    "Fonts/Carlito-Italic.ttf",
    "Fonts/Carlito-BoldItalic.ttf",
    "Fonts/OpenSans-copyright",
    "Fonts/Carlito-copyright",
};

// Paths come back relative to root with forward slashes, the form kExpectedFiles uses, so the two
// sets can be subtracted. Hidden files are included, so a stray dot file counts as unlisted. A
// folder that does not exist adds nothing, and its files then show up as missing.
QSet<QString> FilesBelow(const QDir &root, const QStringList &folders) {
    QSet<QString> files;
    for (const QString &folder : folders) {
        QDirIterator it(root.filePath(folder), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.insert(root.relativeFilePath(it.next()));
        }
    }
    return files;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and none depends on an earlier
// one. The first slot compares the folder with the expected files in both directions. The second
// and fourth start from a reference and look for the file it names, and the third feeds the
// scanner a known source to prove that it reports failures.
class AssetFilesTest : public QObject {
    Q_OBJECT

private slots:
    void applicationFolderHoldsExactlyTheAssets() {
        QString error;
        const auto rows = skingen::ReadLogoTable(
            kSourceRoot + QStringLiteral("/app/tables/channel_logo_table.tsv"), &error);
        // Without rows the tile count below would fail without a reason, so the test stops here
        // and shows the reader's error text.
        QVERIFY2(!rows.empty(), qPrintable(error));
        QSet<QString> expected(kExpectedFiles.begin(), kExpectedFiles.end());
        int tiles = 0;
        for (const auto &logo : skingen::LogoFiles(rows)) {
            expected.insert(QStringLiteral("Resources/skin/ChannelLogo/") + logo.file);
            ++tiles;
        }
        for (const char *neutral : {"DefaultLogo.png", "DefaultLogo.svg.png"}) {
            expected.insert(QStringLiteral("Resources/skin/ChannelLogo/") +
                            QString::fromLatin1(neutral));
            ++tiles;
        }
        // LogoFiles has to yield 129 names, since the two neutral tiles are counted too. A name
        // yielded twice would count twice here but leave only 130 tile names in expected, and then
        // the folder comparison and the final count of 131 could not both hold.
        QCOMPARE(tiles, 131);

        const QSet<QString> actual = FilesBelow(
            QDir(kApplicationFolder),
            {QStringLiteral("Resources"), QStringLiteral("Language"), QStringLiteral("Fonts")});
        // The order of a QSet is arbitrary, so both lists are sorted to give the same message on
        // each run. A failed QVERIFY2 leaves the slot, so unlisted files are reported only once
        // nothing is missing.
        QStringList missing = (expected - actual).values();
        QStringList unlisted = (actual - expected).values();
        missing.sort();
        unlisted.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(", ")));
        QVERIFY2(unlisted.isEmpty(),
                 qPrintable(QStringLiteral("not in the list: ") + unlisted.join(", ")));
        // entryList neither descends into subfolders nor lists hidden files, so all 131 tiles must
        // lie visibly and directly in ChannelLogo. A change in the number of tiles has to be made
        // here and in the count above.
        QCOMPARE(QDir(kApplicationFolder + QStringLiteral("/Resources/skin/ChannelLogo"))
                     .entryList(QDir::Files)
                     .size(),
                 131);
    }

    void pathLiteralsOfTheSourcesExist() {
        const auto literals =
            assets::FindAssetPathLiterals(kSourceRoot, assets::UiSourceFiles(kSourceRoot));
        const QStringList failures = assets::CheckAssetPathLiterals(literals, kApplicationFolder);
        // An empty list of literals has no failures either, so the count shows how much the
        // verdict rests on.
        qInfo("%d path literals in the user interface's sources", int(literals.size()));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }

    // The fixture is scanned in its own tree but checked against the real application folder. The
    // test therefore relies on signal-5.png being absent there, and on the files named by c, e and
    // f and the Language folder being present.
    void missingPathAndBackslashAreReported() {
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        // The file must lie below one of the UiSourceFolders, here views, or the scan would not
        // find it. The two string pieces of e join into one fixture line.
        QVERIFY(assets::WriteFixtureFile(
            tree.filePath("views/overlays/fixture.cpp"),
            "auto a = QStringLiteral(\"image/MainMenu/signal-5.png\");\n"
            "auto b = \"image\\MainMenu\\x.png\";\n"
            "auto c = \"image/MainMenu/signal-4.png\";\n"
            "auto d = QString(\"%1/ChannelLogo/%2\").arg(skin, name);\n"
            "auto e = \"QPushButton{image: url(%1Resources/skin/image/Initial/"
            "arrow-right.png);}\";\n"
            "auto f = \"%1/ChannelLogo/DefaultLogo.svg.png\";\n"
            "auto g = \"Language/\";\n"
            "auto h = QIcon(\":/Resources/playerlogo.ico\");\n"));
        const auto literals =
            assets::FindAssetPathLiterals(tree.path(), assets::UiSourceFiles(tree.path()));
        // The six are a, b, c, e, f and g. In d the placeholder %2 follows "ChannelLogo/", so no
        // file name matches, and h is a compiled-in resource. In e the digit of %1 stands right
        // before "Resources", which rules out that match, but "image/Initial/arrow-right.png"
        // still matches and gets the skin folder prefixed.
        QCOMPARE(int(literals.size()), 6);
        const QStringList failures = assets::CheckAssetPathLiterals(literals, kApplicationFolder);
        QCOMPARE(failures.size(), 2);
        QVERIFY2(failures[0].startsWith("views/overlays/fixture.cpp:1: ") &&
                     failures[0].contains("Resources/skin/image/MainMenu/signal-5.png"),
                 qPrintable(failures[0]));
        QVERIFY2(failures[1].startsWith("views/overlays/fixture.cpp:2: ") &&
                     failures[1].contains("backslashes"),
                 qPrintable(failures[1]));
    }

    void sheetUrlsAndLogoFilesExist() {
        QStringList missing;
        for (const QString &sheet :
             {QStringLiteral("colorStyle.qss"), QStringLiteral("iconStyle.qss")}) {
            const auto parsed = assets::ParseSheet(kSourceRoot + "/Resources/skin/" + sheet);
            for (const auto &url : parsed.urls) {
                // mid(2) drops the first two characters of the target, so
                // "./Resources/skin/image/Common/help.png" would be looked up as
                // "Resources/skin/image/Common/help.png". isFile() also rejects a folder of that
                // name.
                if (!QFileInfo(kApplicationFolder + "/" + url.target.mid(2)).isFile()) {
                    missing << sheet + ": " + url.target;
                }
            }
        }
        QString error;
        for (const auto &row : skingen::ReadLogoTable(
                 kSourceRoot + QStringLiteral("/app/tables/channel_logo_table.tsv"), &error)) {
            // Checking row by row, rather than through LogoFiles, lets the message name the row
            // that refers to the missing tile.
            if (!QFileInfo(kApplicationFolder + "/Resources/skin/ChannelLogo/" + row.file)
                     .isFile()) {
                missing << row.name + ": " + row.file;
            }
        }
        // Sheets and table share one list, so a single run shows all the missing files.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }
};

// This expands to main(), so it can stand only once in the program. The .moc include has to follow
// because the Q_OBJECT class is defined in a .cpp file.
TAVELLO_ASSETS_TEST_MAIN(AssetFilesTest)
#include "asset_files_test.moc"
