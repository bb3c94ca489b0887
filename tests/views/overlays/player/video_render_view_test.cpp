// The video view: one viewResize() per resize, nothing painted before the
// first frame, the presented frame painted, and a renderer thread that
// keeps presenting while the view is destroyed.
#include "overlays/player/video_render_view.h"

#include "video_sink.h"
#include "wait_until.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using tavello::dshow::PresentVideoFrame;
using tavello::dshow::VideoFrame;
using tavello::dshow::VideoSinkClientSize;

namespace {

struct Frame {
    Frame(int width, int height, uint32_t colour)
        : pixels(static_cast<size_t>(width) * height, colour), width(width), height(height) {}
    VideoFrame View() const {
        return {reinterpret_cast<const uint8_t *>(pixels.data()), width, height, width * 4, 0};
    }
    std::vector<uint32_t> pixels;
    int width;
    int height;
};

} // namespace

class VideoRenderViewTest : public QObject {
    Q_OBJECT

private slots:
    void everyResizeEmitsOnce() {
        VideoRenderView view;
        QSignalSpy resized(&view, &VideoRenderView::viewResize);
        view.resize(640, 360);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(resized.count(), 1);
        view.resize(1280, 720);
        QCOMPARE(resized.count(), 2);
        view.resize(1280, 720);
        QCOMPARE(resized.count(), 2);
        int width = 0;
        int height = 0;
        QVERIFY(VideoSinkClientSize(static_cast<OAHWND>(view.winId()), &width, &height));
        QCOMPARE(QSize(width, height), QSize(1280, 720));
    }

    // Only the background the main window sets until the first frame;
    // then the frame.
    void paintsTheLatestFrameOnly() {
        QWidget area;
        area.resize(200, 100);
        auto *view = new VideoRenderView(&area);
        view->setStyleSheet(QStringLiteral("background-color:#000000;"));
        view->setGeometry(0, 0, 200, 100);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QCOMPARE(view->grab().toImage().pixelColor(100, 50), QColor(Qt::black));
        const Frame frame(200, 100, 0xFF2080C0u);
        QVERIFY(PresentVideoFrame(static_cast<OAHWND>(view->winId()), frame.View()));
        QTRY_COMPARE(view->grab().toImage().pixelColor(100, 50), QColor(0x20, 0x80, 0xC0));
        QTRY_VERIFY(view->testAttribute(Qt::WA_OpaquePaintEvent));

        // A frame smaller than the view (the window grew before the renderer
        // followed): the background shows around it.
        const Frame smaller(100, 50, 0xFF2080C0u);
        QVERIFY(PresentVideoFrame(static_cast<OAHWND>(view->winId()), smaller.View()));
        QTRY_VERIFY(!view->testAttribute(Qt::WA_OpaquePaintEvent));
        const QImage shown = view->grab().toImage();
        QCOMPARE(shown.pixelColor(50, 25), QColor(0x20, 0x80, 0xC0));
        QCOMPARE(shown.pixelColor(150, 75), QColor(Qt::black));
    }

    // Frames presented from a renderer thread while the view goes: none is
    // taken once the destructor has returned, and nothing runs on a freed
    // view (ASan).
    void destroyedWhileFramesArrive() {
        auto *view = new VideoRenderView();
        view->resize(320, 180);
        const auto handle = static_cast<OAHWND>(view->winId());
        const Frame frame(320, 180, 0xFF00FF00u);
        std::atomic<bool> destroyed{false};
        std::atomic<bool> stop{false};
        std::atomic<int> presented{0};
        std::atomic<int> takenAfterDestruction{0};
        std::atomic<int> triedAfterDestruction{0};
        std::thread renderer([&] {
            while (!stop) {
                const bool after = destroyed.load();
                triedAfterDestruction += after ? 1 : 0;
                if (PresentVideoFrame(handle, frame.View())) {
                    ++presented;
                    if (after) {
                        ++takenAfterDestruction;
                    }
                }
            }
        });
        QTRY_VERIFY(presented.load() > 5);
        delete view;
        destroyed = true;
        QVERIFY(tavello::test::WaitUntil("100 presents tried after the view went",
                                         [&] { return triedAfterDestruction.load() >= 100; }));
        stop = true;
        renderer.join();
        QCoreApplication::processEvents();
        QCOMPARE(takenAfterDestruction.load(), 0);
    }
};

QTEST_MAIN(VideoRenderViewTest)

#include "video_render_view_test.moc"
