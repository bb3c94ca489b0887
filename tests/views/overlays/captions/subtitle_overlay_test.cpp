// The subtitle overlay: encoded pictures laid over each other with Source
// composition, the transparent box, switching off and back, pages in the
// controller's display planes rendered by the worker, sizes beyond the
// planes, drawings on their way at a switch-off, and the caption task's
// calls while the overlay is destroyed.
#include "caption_fixture.h"
#include "caption_pictures.h"
#include "off_gui_pixmap_guard.h"
#include "wait_with_events.h"

#include "overlays/captions/kv_subtitle_draw_pixmap.h"
#include "overlays/captions/kv_up_media_view.h"

#include "kv_controller.h"
#include "offscreen_screen_leak.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace tavello::test;

Q_DECLARE_METATYPE(QImage)

namespace {

constexpr int kWaitMs = 5000;
constexpr int kProgressWaitMs = 120000;
constexpr unsigned short kDisplayW = 120;
constexpr unsigned short kDisplayH = 40;

void DrawPng(KvUpMediaView &overlay, const QImage &picture, unsigned short x, unsigned short y,
             unsigned short w = kDisplayW, unsigned short h = kDisplayH) {
    long long size = 0;
    void *array = PngArray(picture, &size);
    overlay.DrawBitmapSlot(w, h, x, y, size, array);
}

} // namespace

class SubtitleOverlayTest : public QObject {
    Q_OBJECT

private slots:
    // After QtTest's own message handler is in place.
    void initTestCase() { FailOnOffGuiPixmaps(); }

    // A later picture replaces the pixels under it, transparent ones too;
    // a box of width 0 changes nothing, an accepted box empties the list.
    void framesAndTransparentBox() {
        KvUpMediaView overlay;
        DrawPng(overlay, Filled(20, 10, Qt::red), 0, 0);
        DrawPng(overlay, Filled(20, 10, Qt::green), 40, 0);
        QImage picture = overlay.OverlayPicture();
        QCOMPARE(picture.size(), QSize(kDisplayW, kDisplayH));
        QCOMPARE(picture.pixel(5, 5), qRgba(255, 0, 0, 255));
        QCOMPARE(picture.pixel(45, 5), qRgba(0, 255, 0, 255));
        QCOMPARE(qAlpha(picture.pixel(30, 5)), 0);

        DrawPng(overlay, Filled(40, 10, Qt::transparent), 10, 0);
        picture = overlay.OverlayPicture();
        QCOMPARE(picture.pixel(5, 5), qRgba(255, 0, 0, 255));
        QCOMPARE(qAlpha(picture.pixel(15, 5)), 0);
        QCOMPARE(qAlpha(picture.pixel(45, 5)), 0);
        QCOMPARE(picture.pixel(55, 5), qRgba(0, 255, 0, 255));
        QCOMPARE(overlay.FrameCount(), 3);
        QVERIFY(overlay.IsSubtitleVisible());

        Rect_T noWidth{0, 0, 0, 10};
        overlay.DrawTransparentBox(&noWidth);
        overlay.DrawTransparentBox(nullptr);
        QCOMPARE(overlay.FrameCount(), 3);
        QVERIFY(overlay.IsSubtitleVisible());
        QCOMPARE(overlay.OverlayPicture(), picture);

        Rect_T box{0, 0, 10, 10};
        overlay.DrawTransparentBox(&box);
        QCOMPARE(overlay.FrameCount(), 0);
        QVERIFY(!overlay.IsSubtitleVisible());
    }

    // Switching off clears the picture but keeps the frames: they come back
    // with the next picture.
    void framesReturnAfterSwitchingOff() {
        KvUpMediaView overlay;
        DrawPng(overlay, Filled(20, 10, Qt::red), 0, 0);
        overlay.CloseTeleTextObject();
        QVERIFY(!overlay.IsSubtitleVisible());
        QCOMPARE(qAlpha(overlay.OverlayPicture().pixel(5, 5)), 0);
        QCOMPARE(overlay.FrameCount(), 1);
        DrawPng(overlay, Filled(20, 10, Qt::green), 40, 0);
        const QImage picture = overlay.OverlayPicture();
        QCOMPARE(picture.pixel(5, 5), qRgba(255, 0, 0, 255));
        QCOMPARE(picture.pixel(45, 5), qRgba(0, 255, 0, 255));
        QVERIFY(overlay.IsSubtitleVisible());
    }

    // Bytes that are no picture: the message, the buffer freed (once: the
    // sanitizer checks), the picture kept.
    void undecodableBytes() {
        KvUpMediaView overlay;
        DrawPng(overlay, Filled(20, 10, Qt::red), 0, 0);
        const QImage before = overlay.OverlayPicture();
        auto *garbage = new uint8_t[64]();
        QTest::ignoreMessage(QtDebugMsg, "error:load subtitle failed!");
        overlay.DrawBitmapSlot(kDisplayW, kDisplayH, 0, 0, 64, garbage);
        QCOMPARE(overlay.OverlayPicture(), before);
        QCOMPARE(overlay.FrameCount(), 1);
        QVERIFY(overlay.IsSubtitleVisible());
    }

    // A page in the display planes: region pixels take their colour-table
    // entry with its alpha, the others the colour of their index with
    // alpha 1.
    void pageInTheDisplayPlanes() {
        KvUpMediaView overlay;
        SubtitlePage page(64, 32);
        page.SetColour(0, 1, 2, 3, 4);
        page.SetColour(200, 10, 20, 30, 128);
        for (int column = 8; column < 16; ++column) {
            page.Set(column, 4, 200);
        }
        overlay.DrawBitmapSlot(64, 32, 8, 4, &page.region.bitmap);
        QTRY_COMPARE_WITH_TIMEOUT(overlay.OverlayPicture().size(), QSize(64, 32), kWaitMs);
        const QImage picture = overlay.OverlayPicture();
        QCOMPARE(picture.pixel(8, 4), qRgba(10, 20, 30, 128));
        QCOMPARE(picture.pixel(15, 4), qRgba(10, 20, 30, 128));
        QCOMPARE(picture.pixel(16, 4), qRgba(1, 2, 3, 1));
        QCOMPARE(picture.pixel(8, 5), qRgba(1, 2, 3, 1));
        QVERIFY(overlay.IsSubtitleVisible());
    }

    // A page drawn by the worker while the subtitles are switched off (its
    // drawing already on its way to the overlay) is not shown; the next
    // page handed over is.
    void drawingOnItsWayAtSwitchOffIsDropped() {
        KvUpMediaView overlay;
        std::atomic<bool> drawn{false};
        // Connected after the overlay's own queued connection: once this
        // runs, the drawing is posted to the overlay.
        connect(
            overlay.Worker(), &KvSubtitleDrawPixmap::UpdateSubtitlePixmap, &overlay,
            [&drawn] { drawn = true; }, Qt::DirectConnection);
        SubtitlePage page(64, 32);
        page.SetColour(200, 10, 20, 30, 255);
        page.Set(8, 4, 200);
        overlay.DrawBitmapSlot(64, 32, 0, 0, &page.region.bitmap);
        QVERIFY(tavello::test::WaitUntil(
            "the drawing handed to the overlay", [&] { return drawn.load(); },
            std::chrono::milliseconds(kWaitMs)));

        overlay.CloseTeleTextObject();
        QCoreApplication::sendPostedEvents(&overlay);
        QVERIFY(!overlay.IsSubtitleVisible());
        QVERIFY(overlay.OverlayPicture().isNull());

        overlay.DrawBitmapSlot(64, 32, 0, 0, &page.region.bitmap);
        QTRY_VERIFY_WITH_TIMEOUT(overlay.IsSubtitleVisible(), kWaitMs);
        QCOMPARE(overlay.OverlayPicture().pixel(8, 4), qRgba(10, 20, 30, 255));
    }

    // Sizes beyond the controller's planes, or empty, are dropped.
    void oversizedDisplaysAreDropped() {
        KvUpMediaView overlay;
        SubtitlePage page(8, 8);
        QTest::ignoreMessage(QtDebugMsg, "KvSubtitleDrawPixmap: subtitle page of 1921x8 dropped");
        QVERIFY(!overlay.Worker()->SetBitmap(1921, 8, 0, 0, &page.region.bitmap));
        QTest::ignoreMessage(QtDebugMsg, "KvSubtitleDrawPixmap: subtitle page of 8x0 dropped");
        QVERIFY(!overlay.Worker()->SetBitmap(8, 0, 0, 0, &page.region.bitmap));
        QTest::ignoreMessage(QtDebugMsg,
                             "KvUpMediaView: subtitle picture on a display of 1921x1080 dropped");
        DrawPng(overlay, Filled(20, 10, Qt::red), 0, 0, 1921, 1080);
        QCOMPARE(overlay.FrameCount(), 0);
        QVERIFY(tavello::test::SettleThreadsAndEvents("a picture too wide",
                                                      std::chrono::milliseconds(kWaitMs)));
        QVERIFY(overlay.OverlayPicture().isNull());
    }

    // ShowSubtitle alone does not repaint; the paint scales the picture
    // over the whole overlay.
    void paintScalesThePicture() {
        QWidget host;
        host.resize(240, 80);
        KvUpMediaView overlay;
        overlay.resize(240, 80);
        DrawPng(overlay, Filled(20, 10, Qt::red), 0, 0);
        QImage shown(240, 80, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        overlay.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(shown.pixel(10, 10), qRgba(255, 0, 0, 255));
        QCOMPARE(qAlpha(shown.pixel(50, 10)), 0);
        overlay.CloseTeleTextObject();
        shown.fill(Qt::transparent);
        overlay.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(qAlpha(shown.pixel(10, 10)), 0);
    }

    // Without a compositing manager an X server shows a translucent
    // window's transparent pixels black, over the picture: the shape holds
    // the drawn pixels (faint ones too), scaled as the paint scales them,
    // and no pixel while nothing is drawn.
    void shapeKeepsToTheDrawnPixels() {
        KvUpMediaView overlay;
        overlay.resize(240, 80);
        overlay.show();
        QVERIFY(!overlay.mask().intersects(overlay.rect()));
        DrawPng(overlay, Filled(20, 10, Qt::red), 0, 0);
        DrawPng(overlay, Filled(10, 10, QColor(0, 0, 255, 20)), 60, 20);
        overlay.ShowSubtitle();
        QCOMPARE(overlay.mask(), QRegion(0, 0, 40, 20) + QRegion(120, 40, 20, 20));
        overlay.resize(120, 40);
        QCOMPARE(overlay.mask(), QRegion(0, 0, 20, 10) + QRegion(60, 20, 10, 10));
        overlay.CloseTeleTextObject();
        QVERIFY(!overlay.mask().intersects(overlay.rect()));
    }

    // The caption task keeps calling the three slots through a real
    // controller while the GUI thread destroys the overlay: nothing runs in
    // the overlay once its destructor has begun.
    void destroyedWhileTheCaptionTaskCalls() {
        KvController controller;
        auto *overlay = new KvUpMediaView;
        overlay->SetController(&controller);
        connect(&controller, &KvController::DrawSubtitleBitmap, overlay,
                QOverload<unsigned short, unsigned short, unsigned short, unsigned short,
                          Bitmap_T *>::of(&KvUpMediaView::DrawBitmapSlot),
                Qt::DirectConnection);
        connect(&controller, &KvController::DrawSubtitleBmp, overlay,
                QOverload<unsigned short, unsigned short, unsigned short, unsigned short, long long,
                          void *>::of(&KvUpMediaView::DrawBitmapSlot),
                Qt::DirectConnection);
        connect(&controller, &KvController::TransparentBoxSig, overlay,
                &KvUpMediaView::DrawTransparentBox, Qt::DirectConnection);

        long long pngSize = 0;
        const std::unique_ptr<uint8_t[]> png(
            static_cast<uint8_t *>(PngArray(Filled(16, 8, Qt::yellow), &pngSize)));
        SubtitlePage region(16, 8);
        region.SetColour(1, 255, 255, 255, 255);
        region.Set(0, 0, 1);
        region.region.bitmap.depth = 8;
        std::atomic<bool> stop{false};
        std::atomic<int> rounds{0};
        std::thread captionTask([&] {
            const Rect_T box{0, 0, 16, 8};
            while (!stop) {
                KvController::SubtitleBufferCallback(&controller, 720, 576, 10, 10,
                                                     static_cast<uint32_t>(pngSize), 0, png.get());
                KvController::DrawBitmapCallback(&controller, 720, 576, 0, 0,
                                                 &region.region.bitmap);
                KvController::TransparentBoxCallback(&controller, &box);
                ++rounds;
            }
        });
        // The task ends with the test, passed or not.
        struct Join {
            std::atomic<bool> &stop;
            std::thread &task;
            ~Join() {
                stop = true;
                task.join();
            }
        } join{stop, captionTask};
        // Progress waits only: the rounds are slow on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(rounds >= 3, kProgressWaitMs);
        delete overlay;
        const int atDelete = rounds;
        QTRY_VERIFY_WITH_TIMEOUT(rounds >= atDelete + 3, kProgressWaitMs);
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    qRegisterMetaType<QImage>();
    StartCaptionGlue();
    SubtitleOverlayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "subtitle_overlay_test.moc"
