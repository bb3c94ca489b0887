// The generated pictures: sizes for their widgets, signal levels, fading
// shadows, captions and tile names that fit unclipped, and the window icon.
#include "assets_test_main.h"
#include "fitted_text.h"
#include "logo_table.h"
#include "logo_tiles.h"

#include <QDir>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>

using namespace tavello::skingen;

namespace {

const QString kSkin = QStringLiteral(TAVELLO_APP_DIR "/Resources/skin/");

// Converted to ARGB32 so that colour values are read the same way whatever the file's own format.
// A file that cannot be read gives a null image of size 0 x 0, over which pixel loops do nothing.
QImage Picture(const QString &relative) {
    return QImage(kSkin + relative).convertToFormat(QImage::Format_ARGB32);
}

// The deep navy of the pages, which the lit signal bars take on the
// menu's green column.
bool IsNavy(QRgb pixel) {
    // The bounds admit red up to 40, green from 4 to 50 and blue from 24 to 70. The alpha limit
    // leaves out the half-covered pixels at the edge of a bar.
    return qAlpha(pixel) > 200 && qAbs(qRed(pixel) - 0x11) < 24 &&
           qAbs(qGreen(pixel) - 0x1b) < 24 && qAbs(qBlue(pixel) - 0x2f) < 24;
}

// Looser in alpha than IsNavy(): white that is little more than half opaque counts, so soft letter
// edges are seen as text too.
bool IsWhite(QRgb pixel) {
    return qAlpha(pixel) > 128 && qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

// The smallest rectangle holding every pixel of which visible(pixel) holds.
template <typename Visible> QRect Extent(const QImage &image, Visible visible) {
    // Starts null, and uniting with a null rectangle gives the other one. Hits at (2, 3) and (5,
    // 4) make QRect(2, 3, 4, 2); no hit leaves QRect(), which the callers test for.
    QRect extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (visible(image.pixel(x, y))) {
                extent |= QRect(x, y, 1, 1);
            }
        }
    }
    return extent;
}

} // namespace

class SkinPicturesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other tests, so that text fitted and drawn later can use the
    // font. addApplicationFont() returns -1 when it cannot load the file.
    void initTestCase() {
        QVERIFY(QFontDatabase::addApplicationFont(
                    QStringLiteral(TAVELLO_APP_DIR "/Fonts/OpenSans-Semibold-webfont.ttf")) >= 0);
    }

    void sizesFitTheirWidgets_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        for (int level = 0; level <= 4; ++level) {
            QTest::addRow("signal-%d", level)
                << QStringLiteral("image/MainMenu/signal-%1.png").arg(level) << QSize(20, 20);
        }
        QTest::newRow("badge") << "image/MainMenu/exclamation.png" << QSize(29, 29);
        QTest::newRow("caption") << "image/MainMenu/MAIN-MENU.png" << QSize(38, 188);
        QTest::newRow("caption-de") << "image/MainMenu/MAIN-MENU-de.png" << QSize(38, 188);
        QTest::newRow("loading") << "image/Initial/Loading.gif" << QSize(100, 100);
        QTest::newRow("processing") << "image/install/PROCESSING.gif" << QSize(110, 110);
        QTest::newRow("guide arrow") << "image/TvGuideView/arrow-right.png" << QSize(15, 22);
        QTest::newRow("word mark") << "image/KvPlayerClass/wordmark.png" << QSize(338, 49);
        QTest::newRow("vertical word mark")
            << "image/KvPlayerClass/wordmark-vertical.png" << QSize(25, 289);
        QTest::newRow("mail") << "image/MailMessageNotifyView/mail-a.png" << QSize(96, 80);
    }

    void sizesFitTheirWidgets() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        // A file that is not there gives an invalid size, which equals none of the rows.
        QCOMPARE(QImageReader(kSkin + file).size(), size);
    }

    void smallPicturesExist() {
        for (const char *file :
             {"image/Initial/arrow-left.png", "image/Initial/arrow-right.png",
              "image/search/Searching.gif", "image/SimpleInfo/volume-black.png"}) {
            const QSize size = QImageReader(kSkin + QLatin1String(file)).size();
            QVERIFY2(size.width() > 0 && size.height() > 0, file);
        }
        QVERIFY(QImageReader(kSkin + "image/SimpleInfo/volume-black.png").size().height() >= 100);
    }

    void signalBarsStepFromNoneToFour() {
        // Level 0 has a check of its own and leaves 0 here, so level 1 needs at least one navy
        // pixel and each further level more than the one before.
        int previous = -1;
        for (int level = 0; level <= 4; ++level) {
            const QImage icon = Picture(QStringLiteral("image/MainMenu/signal-%1.png").arg(level));
            int lit = 0;
            for (int y = 0; y < icon.height(); ++y) {
                for (int x = 0; x < icon.width(); ++x) {
                    lit += IsNavy(icon.pixel(x, y)) ? 1 : 0;
                }
            }
            if (level == 0) {
                QCOMPARE(lit, 0);
            } else {
                QVERIFY2(lit > previous, qPrintable(QString("level %1: %2").arg(level).arg(lit)));
            }
            previous = lit;
        }
    }

    void shadowsFadeTowardsTheVideo_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("width");
        QTest::newRow("main menu") << "image/MainMenu/MENU1-shadow.png" << 38;
        QTest::newRow("settings menu") << "image/MainMenu/MENU2-shadow.png" << 17;
        QTest::newRow("sub-menu") << "image/MainMenu/MENU3-shadow.png" << 17;
    }

    void shadowsFadeTowardsTheVideo() {
        QFETCH(QString, file);
        QFETCH(int, width);
        const QImage shadow = Picture(file);
        QCOMPARE(shadow.width(), width);
        QVERIFY(shadow.height() >= 256);
        // Three rows stand for the whole height: top, middle and bottom. In each the left edge has
        // an alpha above 100, the right edge is nearly clear, and no pixel is stronger than its
        // left neighbour, though equal ones are allowed.
        for (const int y : {0, shadow.height() / 2, shadow.height() - 1}) {
            QVERIFY(qAlpha(shadow.pixel(0, y)) > 100);
            QVERIFY(qAlpha(shadow.pixel(width - 1, y)) < 10);
            for (int x = 1; x < width; ++x) {
                QVERIFY(qAlpha(shadow.pixel(x, y)) <= qAlpha(shadow.pixel(x - 1, y)));
            }
        }
    }

    void captionsFitUnclipped() {
        for (const char *file :
             {"image/MainMenu/MAIN-MENU.png", "image/MainMenu/MAIN-MENU-de.png"}) {
            const QImage caption = Picture(QLatin1String(file));
            const QRect text = Extent(caption, [](QRgb pixel) { return qAlpha(pixel) > 0; });
            QVERIFY2(!text.isEmpty(), file);
            // One pixel has to stay free on each side: of 38 x 188 the text may use 36 x 186. Text
            // that reached the border could have been cut off there.
            QVERIFY2(caption.rect().adjusted(1, 1, -1, -1).contains(text), file);
            // Read from bottom to top: much taller than wide.
            QVERIFY2(text.height() > 3 * text.width(), file);
            // White letters: every opaque pixel is white.
            const QRect opaque = Extent(caption, [](QRgb pixel) { return qAlpha(pixel) > 200; });
            QCOMPARE(
                Extent(caption, [](QRgb pixel) { return qAlpha(pixel) > 200 && !IsWhite(pixel); }),
                QRect());
            // Without an opaque pixel the check for white letters above would hold for an empty
            // set.
            QVERIFY2(!opaque.isEmpty(), file);
        }
    }

    void tilesFitTheSmallestLogoLabel() {
        const QDir folder(kSkin + "ChannelLogo");
        const QStringList files = folder.entryList(QDir::Files);
        // Changes with each file added or removed. LogoTableTest expects 129 files in the table,
        // two fewer than stand in this folder.
        QCOMPARE(files.size(), 131);
        for (const QString &file : files) {
            const QImage tile = Picture("ChannelLogo/" + file);
            QVERIFY2(!tile.isNull() && tile.width() <= 170 && tile.height() <= 60,
                     qPrintable(file));
            // No letter reaches the tile's rim: nothing white in the outer band.
            const QRect inner = tile.rect().adjusted(5, 3, -5, -3);
            // For a tile of 170 x 60 the inner rectangle covers x from 5 to 164 and y from 3 to
            // 56; the scan fails at the first white pixel outside it.
            for (int y = 0; y < tile.height(); ++y) {
                for (int x = 0; x < tile.width(); ++x) {
                    if (!inner.contains(x, y) && IsWhite(tile.pixel(x, y))) {
                        QFAIL(qPrintable(
                            QString("%1: text touches the rim at %2,%3").arg(file).arg(x).arg(y)));
                    }
                }
            }
        }
    }

    void everyTileNameFitsTwoLines() {
        QString error;
        const auto rows = ReadLogoTable(
            QStringLiteral(TAVELLO_SOURCE_DIR "/app/tables/channel_logo_table.tsv"), &error);
        QVERIFY(!rows.empty());
        for (const auto &row : rows) {
            // Trimmed because a name in the table may end with a blank. The box, the line limit
            // and the sizes are those umlautsAreDrawn() draws with; keep the two alike.
            const FittedText text = FitText(row.name.trimmed(), QSizeF(152, 50), 2, 22, 8);
            QVERIFY2(text.pixelSize >= 8 && text.lines.size() <= 2, qPrintable(row.name));
        }
    }

    void umlautsAreDrawn() {
        auto draw = [](const QString &name) {
            QImage image(kTileSize, QImage::Format_ARGB32);
            // A new QImage holds uninitialised memory; without the fill the two pictures could
            // differ at random.
            image.fill(Qt::black);
            QPainter painter(&image);
            const QRectF box(9, 5, 152, 50);
            DrawFittedText(painter, FitText(name, box.size(), 2, 22, 8), box, Qt::white);
            return image;
        };
        const QImage umlaut = draw(QString::fromUtf8("MDR Thüringen"));
        const QImage plain = draw(QStringLiteral("MDR Thuringen"));
        QRect differs;
        for (int y = 0; y < umlaut.height(); ++y) {
            for (int x = 0; x < umlaut.width(); ++x) {
                if (umlaut.pixel(x, y) != plain.pixel(x, y)) {
                    differs |= QRect(x, y, 1, 1);
                }
            }
        }
        // Only the two dots differ, above the letters' middle.
        QVERIFY(!differs.isEmpty());
        // If the two names were fitted at different sizes or broken into lines differently, the
        // letters would shift and the differing area would grow well beyond these limits.
        QVERIFY(differs.width() < 16);
        QVERIFY(differs.bottom() < kTileSize.height() / 2);
    }

    void defaultTilesAreNeutral() {
        const QImage first = Picture("ChannelLogo/DefaultLogo.png");
        const QImage second = Picture("ChannelLogo/DefaultLogo.svg.png");
        QCOMPARE(first, second);
        QVERIFY(Extent(first, IsWhite).isEmpty());
        QCOMPARE(first.size(), kTileSize);
    }

    void windowIconIsCompiledIn() {
        // The ":/" path reads from the resources linked into the program, so no file on disk is
        // involved.
        QImageReader reader(QStringLiteral(":/Resources/playerlogo.ico"));
        QCOMPARE(reader.format(), QByteArray("ico"));
        const QImage icon = reader.read();
        // Compared before the pixel is read: an icon that failed to load is null and stops here.
        QCOMPARE(icon.size(), QSize(256, 256));
        QVERIFY(qAlpha(icon.pixel(128, 128)) == 255);
    }
};

TAVELLO_ASSETS_TEST_MAIN(SkinPicturesTest)
#include "skin_pictures_test.moc"
