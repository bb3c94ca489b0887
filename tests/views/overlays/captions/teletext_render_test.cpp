// The teletext page renderer: the worker's per-pixel rule, its hand-over of
// only the latest page, and the viewport that takes pages only while shown
// and clears the controller's page planes.
#include "caption_pictures.h"
#include "off_gui_pixmap_guard.h"
#include "wait_with_events.h"

#include "overlays/captions/kv_teletext_draw_pixmap.h"
#include "overlays/captions/kv_teletext_viewport.h"

#include "kv_controller.h"
#include "offscreen_screen_leak.h"

#include <QApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <mutex>
#include <vector>

using namespace tavello::test;

Q_DECLARE_METATYPE(QImage)

namespace {

constexpr int kWaitMs = 5000;

// The next picture the worker renders after the hand-over.
QImage RenderOnce(KvTeletextDrawPixmap &worker, TeletextPage &page) {
    QSignalSpy rendered(&worker, &KvTeletextDrawPixmap::UpdateTeletextPixmap);
    worker.SetBitmap(0, 0, &page.bitmap);
    if (!rendered.wait(kWaitMs)) {
        return QImage();
    }
    return rendered.takeFirst().at(0).value<QImage>();
}

} // namespace

class TeletextRenderTest : public QObject {
    Q_OBJECT

private slots:
    // After QtTest's own message handler is in place.
    void initTestCase() { FailOnOffGuiPixmaps(); }

    // Each pixel lands exactly on its place: mode 2 keeps the foreground
    // opaque, the background takes the alpha (0 taken as 1).
    void pixelsAtTheirPlace() {
        KvTeletextViewport viewport;
        KvTeletextDrawPixmap &worker = *viewport.Worker();
        worker.SetPalette(TestPalette().data());
        viewport.SetAlphaMode(2);
        viewport.SetAlpha(0);
        QCOMPARE(viewport.Alpha(), 0);
        TeletextPage page;
        page.Set(7, 3, 1, 1);
        const QImage picture = RenderOnce(worker, page);
        QCOMPARE(picture.size(), QSize(492, 500));
        QCOMPARE(picture.pixel(7, 3), qRgba(255, 0, 0, 255));
        for (const QPoint &neighbour : {QPoint(6, 3), QPoint(8, 3), QPoint(7, 2), QPoint(7, 4)}) {
            QCOMPARE(picture.pixel(neighbour), qRgba(0, 0, 0, 1));
        }
    }

    // A record without planes renders an empty page, whatever page came
    // before it and whether a clear came between.
    void aPageWithoutPlanesIsEmpty_data() {
        QTest::addColumn<bool>("clearBetween");
        QTest::newRow("right after a page") << false;
        QTest::newRow("after a clear") << true;
    }
    void aPageWithoutPlanesIsEmpty() {
        QFETCH(bool, clearBetween);
        KvTeletextViewport viewport;
        KvTeletextDrawPixmap &worker = *viewport.Worker();
        worker.SetPalette(TestPalette().data());
        viewport.SetAlphaMode(2);
        viewport.SetAlpha(0);
        TeletextPage page;
        page.Set(7, 3, 1, 1);
        QCOMPARE(RenderOnce(worker, page).pixel(7, 3), qRgba(255, 0, 0, 255));
        if (clearBetween) {
            worker.ClearBitmap();
        }
        TeletextPage empty;
        empty.bitmap.pixels = nullptr;
        empty.bitmap.mask = nullptr;
        QCOMPARE(RenderOnce(worker, empty).pixel(7, 3), qRgba(0, 0, 0, 1));
    }

    // Mode 1: every pixel, foreground too, takes the alpha; mode 2 with
    // alpha 255 is opaque everywhere.
    void alphaModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("foreground");
        QTest::addColumn<int>("background");
        QTest::newRow("mode 1, 127") << 1 << 127 << 127 << 127;
        QTest::newRow("mode 2, 255") << 2 << 255 << 255 << 255;
        QTest::newRow("mode 2, 63") << 2 << 63 << 255 << 63;
    }
    void alphaModes() {
        QFETCH(int, mode);
        QFETCH(int, alpha);
        QFETCH(int, foreground);
        QFETCH(int, background);
        KvTeletextDrawPixmap worker;
        worker.SetPalette(TestPalette().data());
        worker.SetAlphaMode(mode);
        worker.SetAlpha(alpha);
        worker.start();
        TeletextPage page;
        for (int row = 0; row < 500; row += 2) {
            for (int column = 0; column < 492; ++column) {
                page.Set(column, row, 2, 1);
            }
        }
        const QImage picture = RenderOnce(worker, page);
        QVERIFY(!picture.isNull());
        for (int row = 0; row < 500; ++row) {
            const int expected = row % 2 == 0 ? foreground : background;
            for (int column = 0; column < 492; ++column) {
                if (qAlpha(picture.pixel(column, row)) != expected) {
                    QFAIL(qPrintable(QStringLiteral("alpha %1 at (%2, %3)")
                                         .arg(qAlpha(picture.pixel(column, row)))
                                         .arg(column)
                                         .arg(row)));
                }
            }
        }
    }

    // Pages handed over while one is being rendered: only the last of them
    // is rendered next.
    void onlyTheLatestPageIsRendered() {
        KvTeletextDrawPixmap worker;
        worker.SetPalette(TestPalette().data());
        QSemaphore inRender;
        QSemaphore release;
        std::mutex seenLock;
        std::vector<QRgb> seen;
        const auto seenCount = [&] {
            std::lock_guard<std::mutex> lock(seenLock);
            return seen.size();
        };
        // Runs on the worker thread while it hands a picture back.
        connect(
            &worker, &KvTeletextDrawPixmap::UpdateTeletextPixmap, &worker,
            [&](const QImage &picture) {
                size_t count = 0;
                {
                    std::lock_guard<std::mutex> lock(seenLock);
                    seen.push_back(picture.pixel(0, 0));
                    count = seen.size();
                }
                if (count == 1) {
                    inRender.release();
                    release.acquire();
                }
            },
            Qt::DirectConnection);
        worker.start();
        TeletextPage first;
        first.Fill(0, 1);
        worker.SetBitmap(0, 0, &first.bitmap);
        QVERIFY(inRender.tryAcquire(1, kWaitMs));
        std::vector<TeletextPage> pages(3);
        for (size_t i = 0; i < pages.size(); ++i) {
            pages[i].Fill(static_cast<uint8_t>(i), 1);
            worker.SetBitmap(0, 0, &pages[i].bitmap);
        }
        release.release();
        QTRY_COMPARE_WITH_TIMEOUT(seenCount(), size_t{2}, kWaitMs);
        QVERIFY(tavello::test::SettleThreadsAndEvents("the second page",
                                                      std::chrono::milliseconds(kWaitMs)));
        worker.StopDraw();
        worker.wait();
        QCOMPARE(seen.size(), size_t{2});
        QCOMPARE(seen.at(1), qRgba(0, 255, 0, 255));
    }

    // After a clear, pages are dropped until the viewport is shown again;
    // the clear empties the controller's page planes too.
    void clearDropsPagesUntilShown() {
        KvController controller;
        KvTeletextViewport viewport;
        viewport.resize(492, 500);
        KvTeletextDrawPixmap &worker = *viewport.Worker();
        worker.SetController(&controller);
        worker.SetPalette(TestPalette().data());
        worker.SetPollInterval(1);

        // A block of rows drawn by the caption module lands in the planes.
        TeletextPage drawn;
        drawn.Fill(1, 1);
        drawn.bitmap.height = 20;
        KvController::DrawBitmapCallback(&controller, 0, 0, 0, 20, &drawn.bitmap);
        QCOMPARE(int(controller.GlyphIndexPlane()[20 * 492]), 1);

        viewport.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewport));
        QSignalSpy painted(&viewport, &KvTeletextViewport::PagePainted);
        TeletextPage red;
        red.Fill(1, 1);
        viewport.SetBitmap(0, 0, &red.bitmap);
        QVERIFY(painted.wait(kWaitMs));
        QCOMPARE(viewport.PagePicture().toImage().pixel(10, 10), qRgba(255, 0, 0, 255));

        viewport.ClearViewPort();
        QVERIFY(!viewport.IsShown());
        QCOMPARE(int(controller.GlyphIndexPlane()[20 * 492]), 0);
        QSignalSpy rendered(&worker, &KvTeletextDrawPixmap::UpdateTeletextPixmap);
        TeletextPage green;
        green.Fill(2, 1);
        viewport.SetBitmap(0, 0, &green.bitmap);
        QVERIFY(rendered.wait(kWaitMs));
        QCoreApplication::processEvents();
        QCOMPARE(viewport.PagePicture().toImage().pixel(10, 10), qRgba(0, 0, 0, 255));

        viewport.hide();
        viewport.show();
        QVERIFY(viewport.IsShown());
        viewport.SetBitmap(0, 0, &green.bitmap);
        QVERIFY(painted.wait(kWaitMs));
        QCOMPARE(viewport.PagePicture().toImage().pixel(10, 10), qRgba(0, 255, 0, 255));
    }

    // A record of another kind renders nothing.
    void otherKindsRenderNothing() {
        KvTeletextDrawPixmap worker;
        worker.SetPollInterval(1);
        worker.start();
        QSignalSpy rendered(&worker, &KvTeletextDrawPixmap::UpdateTeletextPixmap);
        TeletextPage page;
        page.bitmap.kind = 4;
        worker.SetBitmap(0, 0, &page.bitmap);
        QVERIFY(!rendered.wait(200));
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    qRegisterMetaType<QImage>();
    TeletextRenderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "teletext_render_test.moc"
