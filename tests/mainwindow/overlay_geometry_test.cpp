// The placement rules and the picture rectangle, by table.
#include "overlay_geometry.h"

#include <QTest>

using namespace overlay_geometry;

// Checks the overlay placement functions as pure arithmetic: rectangles and sizes go in, and exact
// pixel results are compared, with no window created. Qt Test runs each slot ending in _data first
// and then calls its namesake once per row, so column names and types must agree with the QFETCH
// lines. The last slot has no table and checks the remaining functions against one fixed window.
Q_DECLARE_METATYPE(QRect)

class OverlayGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void videoDisplayRegion_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRect>("expected");
        // The offset comes from the unrounded size: 1000 * 9 / 16 is 562.5, so the height is 562
        // and the top (1000 - 562.5) / 2 = 218.75, cut to 218. Centring the rounded 562 would give
        // 219.
        QTest::newRow("16:9 square") << QSize(1000, 1000) << 3 << QRect(0, 218, 1000, 562);
        QTest::newRow("16:9 wide") << QSize(2000, 500) << 3 << QRect(555, 0, 888, 500);
        QTest::newRow("21:9 full hd") << QSize(1920, 1080) << 2 << QRect(0, 128, 1920, 822);
        QTest::newRow("4:3 full hd") << QSize(1920, 1080) << 4 << QRect(240, 0, 1440, 1080);
        for (int mode : {0, 1, 7, -1}) {
            QTest::addRow("mode %d keeps the area", mode)
                << QSize(1333, 749) << mode << QRect(0, 0, 1333, 749);
        }
        // A ratio mode must also return an empty rectangle for an area without size.
        QTest::newRow("empty area") << QSize(0, 0) << 3 << QRect(0, 0, 0, 0);
    }
    void videoDisplayRegion() {
        QFETCH(QSize, area);
        QFETCH(int, mode);
        QFETCH(QRect, expected);
        QCOMPARE(VideoDisplayRegion(QRect(QPoint(0, 0), area), mode), expected);
    }

    void fullArea_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("titleBar");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<QRect>("expected");
        // The frame takes 2 px per side and the title bar its height: top 163 + 25 + 2 = 190,
        // height 778 - 25 - 4 = 749.
        QTest::newRow("windowed") << QRect(291, 163, 1338, 778) << 25 << false
                                  << QRect(293, 190, 1334, 749);
        QTest::newRow("maximised")
            << QRect(0, 0, 1920, 1080) << 30 << false << QRect(2, 32, 1916, 1046);
        QTest::newRow("full screen")
            << QRect(0, 0, 1920, 1080) << 30 << true << QRect(0, 0, 1920, 1080);
    }
    void fullArea() {
        QFETCH(QRect, window);
        QFETCH(int, titleBar);
        QFETCH(bool, fullScreen);
        QFETCH(QRect, expected);
        QCOMPARE(FullArea(window, titleBar, fullScreen), expected);
    }

    // A panel cascading from a menu ends 2 px inside the window's right
    // edge, whatever the window's width.
    void cascadeEndsInsideTheWindow_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("1338") << 1338;
        QTest::newRow("1500") << 1500;
        QTest::newRow("1920") << 1920;
    }
    void cascadeEndsInsideTheWindow() {
        QFETCH(int, windowWidth);
        const QRect W(100, 50, windowWidth, 800);
        const QRect S(360, 77, 300, 771);
        const QRect panel = Cascade(S, kSettingMenuOverlap, W);
        QCOMPARE(panel.topLeft(), QPoint(360 + 300 - 17, 77));
        QCOMPARE(panel.height(), 771);
        // QRect::right() is left + width - 1. For width 1338, W.right() is 1437, so the panel runs
        // from 643 to 1435.
        QCOMPARE(panel.right(), W.right() - 2);
    }

    void panelsAndStrips() {
        const QRect W(291, 163, 1338, 778);
        const QRect M(293, 190, 400, 749);
        QCOMPARE(RightOfMainMenu(M), QPoint(293 + 400 - 38, 190));
        QCOMPARE(TvGuideWidth(W, M), 1338 + 38 - 400 - 4);
        QCOMPARE(Centred(W, QSize(400, 200)), QPoint(291 + 469, 163 + 289));
        QCOMPARE(PictureSize(W, 25, QSize(1334, 749)), QRect(293, 190, 1334, 749));
        // Halves are cut: 653 / 2 gives 326. The title bar height is not added back here, unlike
        // for the volume control below.
        QCOMPARE(ChannelsButtonPos(W, 25, QSize(60, 100)), QPoint(291, 163 + (778 - 100 - 25) / 2));
        QCOMPARE(ProgressStripPos(W, QSize(800, 90)), QPoint(291 + 269, 163 + 778 - 1 - 90 - 2));
        QCOMPARE(VolumeControlPos(W, 25, QSize(50, 300)),
                 QPoint(291 + 1338 - 1 - 50 - 2, 163 + (778 - 300 - 25) / 2 + 25));
        QCOMPARE(MediaInfoRect(W, QSize(54, 700), 150),
                 QRect(291 + 58, 163 + 777 - 150 - 1, 1338 - 60, 150));
        QCOMPARE(SignalInfoPos(W, M, QSize(500, 300)),
                 QPoint(291 + 400 - 38 + (1338 + 38 - 500 - 400) / 2, 163 + 239));
        QCOMPARE(CiMenuPos(W, 25, QSize(500, 300)), QPoint(291 + 419, 163 + (778 + 25 - 300) / 2));
    }
};

// Only value types such as QRect are used, so the test needs no display.
QTEST_GUILESS_MAIN(OverlayGeometryTest)

#include "overlay_geometry_test.moc"
