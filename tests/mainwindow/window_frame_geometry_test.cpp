// The frame rules of the frameless window, by table: the region under the
// cursor, the resize within the work area, the hover zones of the strips,
// the restore of a maximised window by a title-bar drag and the end of a
// drag released off the work area.
#include "window_frame_geometry.h"

#include <QTest>

using namespace window_frame_geometry;

namespace {

// A window of 800 x 600 at (100, 50): the last pixel is (899, 649).
const QRect kWindow(100, 50, 800, 600);
// The minimum is measured as the distance between opposite edge pixels, which is one less than the
// width or height that QRect reports.
const QSize kMinimum(400, 300);
// A screen of 1920 x 1080 whose panel takes the lowest 30 rows.
const QRect kAvailable(0, 0, 1920, 1050);

} // namespace

// Qt Test calls each slot ending in _data first, then runs the slot of the same name once for each
// row. Enum values travel through the tables as int, a type QFETCH can read without a metatype
// declaration for Region.
class WindowFrameGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void workAreaLeavesMarginsOfTheAvailableGeometry() {
        // Both corners are inclusive. The available area ends at (1919, 1049), so the margins are
        // 2 columns on the left, 4 on the right, 2 rows at the bottom and none at the top.
        QCOMPARE(WorkArea(kAvailable), QRect(QPoint(2, 0), QPoint(1915, 1047)));
    }

    // The corners used below are the window's first and last pixels, (100, 50) and (899, 649), so
    // every offset counts from a pixel that belongs to the window.
    void regions_data() {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("cursorShape");
        const QPoint TL = kWindow.topLeft();
        const QPoint BR = kWindow.bottomRight();
        QTest::newRow("top-left corner, 6 px in")
            << TL + QPoint(6, 6) << int(kTopLeft) << int(Qt::SizeFDiagCursor);
        // (107, 57) is past the corner and also more than 2 px from either edge, so neither a
        // corner nor an edge may claim it.
        QTest::newRow("top-left corner ends at 6 px")
            << TL + QPoint(7, 7) << int(kNoRegion) << int(Qt::ArrowCursor);
        // This corner reaches further in than the top-left one: 8 px still hits here, while 7 px
        // already misses there.
        QTest::newRow("bottom-right corner, 8 px in")
            << BR - QPoint(8, 8) << int(kBottomRight) << int(Qt::SizeFDiagCursor);
        // (892, 649) lies on the last row, where the bottom edge would match as well. The corner
        // has to win, or a diagonal resize could not start there.
        QTest::newRow("bottom-right corner before bottom edge")
            << BR - QPoint(7, 0) << int(kBottomRight) << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-left corner")
            << QPoint(TL.x() + 6, BR.y() - 6) << int(kBottomLeft) << int(Qt::SizeBDiagCursor);
        QTest::newRow("top-right corner")
            << QPoint(BR.x() - 6, TL.y() + 6) << int(kTopRight) << int(Qt::SizeBDiagCursor);
        QTest::newRow("left edge, middle")
            << QPoint(TL.x() + 2, 350) << int(kLeft) << int(Qt::SizeHorCursor);
        QTest::newRow("right edge, middle")
            << QPoint(BR.x() - 2, 350) << int(kRight) << int(Qt::SizeHorCursor);
        QTest::newRow("top edge") << QPoint(500, TL.y() + 2) << int(kTop) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom edge")
            << QPoint(500, BR.y() - 2) << int(kBottom) << int(Qt::SizeVerCursor);
        // Edges reach 2 px in, as the rows above show at x = 102. At x = 103 the cursor belongs to
        // the window's content.
        QTest::newRow("3 px inside the left edge")
            << QPoint(TL.x() + 3, 350) << int(kNoRegion) << int(Qt::ArrowCursor);
        QTest::newRow("3 px inside the bottom edge")
            << QPoint(500, BR.y() - 3) << int(kNoRegion) << int(Qt::ArrowCursor);
    }
    void regions() {
        QFETCH(QPoint, cursor);
        QFETCH(int, region);
        QFETCH(int, cursorShape);
        // The cursor shape is looked up from the region found, so a row checks the two functions
        // as a chain.
        const Region found = ResizeRegion(kWindow, cursor);
        QCOMPARE(int(found), region);
        QCOMPARE(RegionCursor(found), cursorShape);
    }

    void resize_data() {
        QTest::addColumn<int>("region");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QRect>("expected");
        const QRect A = WorkArea(kAvailable);
        QTest::newRow("top edge up")
            << int(kTop) << QPoint(500, 20) << QRect(QPoint(100, 20), QPoint(899, 649));
        // The cursor at row 349 is 300 from the bottom row 649. The distance has to exceed the
        // minimum, so the window is returned unchanged, not clamped.
        QTest::newRow("top edge down to the minimum height stays")
            << int(kTop) << QPoint(500, 649 - 300) << kWindow;
        // Row 348 is 301 from the bottom row, the first distance accepted, and the top edge lands
        // on the cursor's row itself.
        QTest::newRow("top edge one row above the minimum height")
            << int(kTop) << QPoint(500, 649 - 301) << QRect(QPoint(100, 348), QPoint(899, 649));
        // A bottom or right edge ends one pixel before the cursor: row 700 gives a last row of
        // 699, hence the height of 650. Top and left edges take the cursor's own coordinate.
        QTest::newRow("bottom edge down")
            << int(kBottom) << QPoint(500, 700) << QRect(100, 50, 800, 650);
        // When the work area limits the edge, the last row is the work area's own last row, 1047,
        // without the one-pixel step.
        QTest::newRow("bottom edge past the work area")
            << int(kBottom) << QPoint(500, 1100) << QRect(QPoint(100, 50), QPoint(899, A.bottom()));
        QTest::newRow("left edge out")
            << int(kLeft) << QPoint(50, 300) << QRect(QPoint(50, 50), QPoint(899, 649));
        QTest::newRow("left edge in to the minimum width stays")
            << int(kLeft) << QPoint(899 - 400, 300) << kWindow;
        QTest::newRow("right edge out")
            << int(kRight) << QPoint(1000, 300) << QRect(100, 50, 900, 600);
        QTest::newRow("right edge left of the work area")
            << int(kRight) << QPoint(-50, 300) << QRect(QPoint(100, 50), QPoint(A.x(), 649));
        QTest::newRow("top-left corner")
            << int(kTopLeft) << QPoint(50, 20) << QRect(QPoint(50, 20), QPoint(899, 649));
        QTest::newRow("bottom-left corner")
            << int(kBottomLeft) << QPoint(50, 700) << QRect(QPoint(50, 50), QPoint(899, 699));
        QTest::newRow("bottom-right corner")
            << int(kBottomRight) << QPoint(1000, 700) << QRect(100, 50, 900, 650);
        // Each axis is limited by itself: the width still follows the cursor to column 999 while
        // the height stops at row 1047.
        QTest::newRow("bottom-right corner past the work area")
            << int(kBottomRight) << QPoint(1000, 1100)
            << QRect(QPoint(100, 50), QPoint(999, A.bottom()));
        QTest::newRow("top-right corner")
            << int(kTopRight) << QPoint(1000, 20) << QRect(QPoint(100, 20), QPoint(999, 649));
        QTest::newRow("top-right corner left of the work area")
            << int(kTopRight) << QPoint(-50, 20) << QRect(QPoint(100, 20), QPoint(A.x(), 649));
        // Without a region the cursor has no influence, however far it is from the window.
        QTest::newRow("no region") << int(kNoRegion) << QPoint(1000, 1000) << kWindow;
    }
    void resize() {
        QFETCH(int, region);
        QFETCH(QPoint, cursor);
        QFETCH(QRect, expected);
        QCOMPARE(ResizedWindow(static_cast<Region>(region), kWindow, cursor, kMinimum,
                               WorkArea(kAvailable)),
                 expected);
    }

    // The window's own coordinates of a 1338 x 780 window; the volume zone
    // lies between 300 rows from the top and 300 rows from the bottom.
    void hoverZones_data() {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("channelsButton");
        QTest::addColumn<bool>("programme");
        QTest::addColumn<bool>("volume");
        QTest::newRow("left, middle") << QPoint(150, 400) << true << false << false;
        // The outermost 2 px belong to no hover zone. They are the same pixels that the regions
        // table expects to be resize edges.
        QTest::newRow("on the left edge") << QPoint(2, 400) << false << false << false;
        QTest::newRow("left, 199 px in") << QPoint(199, 400) << true << false << false;
        QTest::newRow("left, 200 px in") << QPoint(200, 400) << false << false << false;
        QTest::newRow("left, below the title rows") << QPoint(150, 101) << true << false << false;
        QTest::newRow("left, in the title rows") << QPoint(150, 100) << false << false << false;
        QTest::newRow("left, near the bottom") << QPoint(150, 579) << false << false << false;
        QTest::newRow("bottom, middle") << QPoint(600, 700) << false << true << false;
        QTest::newRow("bottom, 175 rows up") << QPoint(600, 604) << false << false << false;
        QTest::newRow("bottom, on the edge") << QPoint(600, 777) << false << false << false;
        QTest::newRow("bottom, left end") << QPoint(201, 700) << false << true << false;
        // The last column is 1337, so 1137 is exactly 200 px from the right edge and just outside
        // the strip.
        QTest::newRow("bottom, right end") << QPoint(1137, 700) << false << false << false;
        QTest::newRow("right, middle") << QPoint(1200, 400) << false << false << true;
        QTest::newRow("right, above the zone") << QPoint(1200, 300) << false << false << false;
        // Row 479 is 300 above the last row, 779. The limit itself is outside the zone, as row 300
        // is at the upper end.
        QTest::newRow("right, below the zone") << QPoint(1200, 479) << false << false << false;
        QTest::newRow("right, on the edge") << QPoint(1335, 400) << false << false << false;
        QTest::newRow("middle of the picture") << QPoint(669, 390) << false << false << false;
    }
    void hoverZones() {
        QFETCH(QPoint, pos);
        QFETCH(bool, channelsButton);
        QFETCH(bool, programme);
        QFETCH(bool, volume);
        // All three flags are compared for every row, so a hit in one zone also shows that the
        // other two stay off.
        const HoverZones zones = ZonesAt(QSize(1338, 780), pos, 300, 300);
        QCOMPARE(zones.channelsButton, channelsButton);
        QCOMPARE(zones.programme, programme);
        QCOMPARE(zones.volume, volume);
    }

    // The grab point keeps its relative place in the smaller window. On a 1920 x 1080 screen,
    // column 960 scales to 960 * 1338 / 1920 = 669 and row 10 to 10 * 780 / 1080 = 7, rounded
    // down, and the restored corner is the grab minus these offsets.
    void restoreByDrag_data() {
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<int>("screenLeft");
        QTest::addColumn<QSize>("maximised");
        QTest::addColumn<QPoint>("restoredPos");
        const QSize screen(1920, 1080);
        QTest::newRow("middle of the title bar")
            << QPoint(960, 10) << 0 << screen << QPoint(960 - 669, 10 - 7);
        QTest::newRow("first column") << QPoint(0, 10) << 0 << screen << QPoint(0, 3);
        QTest::newRow("first row") << QPoint(500, 0) << 0 << screen << QPoint(500 - 348, 0);
        // The horizontal offset is taken from the screen's left column before scaling: 1920 - 1920
        // = 0. Scaling the global column would push the window off to the left.
        QTest::newRow("first column of a second screen")
            << QPoint(1920, 10) << 1920 << screen << QPoint(1920, 3);
        QTest::newRow("second screen, middle")
            << QPoint(2880, 10) << 1920 << screen << QPoint(2880 - 669, 3);
        // A size of zero gives no ratio to scale by, so the grab point itself becomes the corner.
        QTest::newRow("no maximised size")
            << QPoint(500, 10) << 0 << QSize(0, 0) << QPoint(500, 10);
    }
    void restoreByDrag() {
        QFETCH(QPoint, grab);
        QFETCH(int, screenLeft);
        QFETCH(QSize, maximised);
        QFETCH(QPoint, restoredPos);
        QCOMPARE(RestoredByDrag(grab, screenLeft, maximised, QSize(1338, 780)), restoredPos);
    }

    void dragRelease_data() {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("top");
        const QRect A = WorkArea(kAvailable);
        QTest::newRow("above the screen") << QPoint(500, -3) << A.top();
        // The work area is 1048 rows high, so the expected top is 1048 - 27 = 1021, which leaves
        // 27 rows of the window inside it.
        QTest::newRow("below the available area") << QPoint(500, 1060) << A.height() - 27;
        QTest::newRow("on the available area") << QPoint(500, 1049) << -1;
        // Leaving by the side alone gives no new top.
        QTest::newRow("left of the screen") << QPoint(-5, 500) << -1;
        // Row 1048 is below the work area's last row, 1047, but within the available area, which
        // ends at 1049. The release is judged by the available area, so no top is returned.
        QTest::newRow("on the panel rows, above the work area's height") << QPoint(500, 1048) << -1;
    }
    void dragRelease() {
        QFETCH(QPoint, release);
        QFETCH(int, top);
        const std::optional<int> found =
            TopAfterDragRelease(release, kAvailable, WorkArea(kAvailable), 27);
        // An empty result is compared as -1. Zero could not serve, because it is the real top
        // expected for a release above the screen.
        QCOMPARE(found.value_or(-1), top);
    }
};

// No application object is created, which suffices because the tests only pass points, sizes and
// rectangles to functions. A test that shows a widget would need QTEST_MAIN.
QTEST_APPLESS_MAIN(WindowFrameGeometryTest)
#include "window_frame_geometry_test.moc"
