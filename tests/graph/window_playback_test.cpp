// Playback through the whole receiver against the virtual stick into a real
// top-level window on an X server (ctest gives each test an Xvfb display of
// its own). The window's sink passes every frame on to the recording sink
// the checks count and time; a screenshot of the window, grabbed from the X
// server, goes to the build's test-artifacts folder and must show the
// source's picture where the renderer letterboxes it.
#include "picture_marks.h"
#include "receiver_playback.h"
#include "video_test_window.h"
#include "wait_with_events.h"

#include "class_factory.h"

#include <QApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

// Qt's accessibility bridge asks for the session bus, which a test display
// has none of; libdbus keeps the read buffer of that failed attempt. The
// leak is the library's, so the leak check leaves it out.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace tavello::test {
namespace {

using std::chrono::milliseconds;

// Not the shape of the pictures, so they are letterboxed.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;

// The process's application on the X server of DISPLAY; null when there is
// no X display to be had (it then runs on the offscreen platform).
QApplication *XcbApplication() {
    static int argc = 1;
    static char name[] = "window_playback_test";
    static char *argv[] = {name, nullptr};
    static QApplication *application = [] {
        qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
        return new QApplication(argc, argv);
    }();
    return QGuiApplication::platformName() == "xcb" ? application : nullptr;
}

class WindowPlayback : public ReceiverPlayback {
protected:
    // The window's sink is registered for its handle and feeds sink_.
    WindowPlayback() : ReceiverPlayback(0) {}

    void SetUp() override {
        ReceiverPlayback::SetUp();
        if (XcbApplication() == nullptr) {
            GTEST_SKIP() << "no X display; ctest runs this program under "
                            "tests/support/on_virtual_display.sh";
        }
        window_ = std::make_unique<VideoTestWindow>(kWindowWidth, kWindowHeight, sink_);
        window_->show();
        ASSERT_TRUE(waitFor(
            "the test window exposed", [this] { return window_->windowHandle()->isExposed(); },
            milliseconds(5000)));
    }
    void TearDown() override {
        ReceiverPlayback::TearDown();
        window_.reset();
    }

    OAHWND videoWindow() const override { return window_->Handle(); }

    // The GUI thread keeps painting while the test waits.
    void pause(milliseconds period) override {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(period.count()), &loop, &QEventLoop::quit);
        loop.exec();
    }

    // The GUI thread keeps painting while the test waits.
    bool waitFor(const std::string &what, const std::function<bool()> &condition,
                 milliseconds timeout) override {
        return WaitWithEvents(what, condition, timeout);
    }

    // Waits until the window has painted a frame that arrived after this
    // call, then grabs the window from the X server and keeps the picture as
    // a test artifact.
    QImage screenshot(const std::string &name) {
        const uint64_t arrived = window_->FramesArrived();
        EXPECT_TRUE(waitFor(
            "a frame newer than the screenshot's request painted",
            [&] { return window_->FramesPainted() > arrived; }, milliseconds(5000)));
        const QImage shot = window_->screen()
                                ->grabWindow(window_->winId())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        const std::filesystem::path folder(TAVELLO_TEST_ARTIFACTS);
        std::filesystem::create_directories(folder);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
        EXPECT_EQ(kWindowWidth, shot.width());
        EXPECT_EQ(kWindowHeight, shot.height());
        return shot;
    }

    std::unique_ptr<VideoTestWindow> window_;
};

// HEVC Main 10 without sound: the graph's own clock paces the pictures.
TEST_F(WindowPlayback, HevcMain10CaptureServiceShowsItsPicture) {
    if (!playHevcMain10Capture()) {
        return;
    }
    ASSERT_NO_FATAL_FAILURE(expectHevcMain10CapturePlays());
    EXPECT_EQ(kWindowWidth, sink_.LastWidth());
    EXPECT_EQ(kWindowHeight, sink_.LastHeight());
    ExpectShowsPicture(screenshot("window-playback-hevc-main10-capture.png"),
                       HevcMain10CaptureMarks());
}

// A demo service by its picture: its coding and the lavfi pattern it shows.
struct DemoInWindow {
    const char *name;
    demomux::Video video;
    const char *pattern;
    const CLSID *decoder;
    PictureMarks (*marks)();
};

void PrintTo(const DemoInWindow &demo, std::ostream *out) {
    *out << demo.name;
}

class DemoServiceInWindow : public DemoBandPlaybackOn<WindowPlayback>,
                            public ::testing::WithParamInterface<DemoInWindow> {};

TEST_P(DemoServiceInWindow, PlaysInStepWithItsSoundAndShowsItsColourBars) {
    const DemoInWindow &demo = GetParam();
    playDemoWhere([&demo](const demomux::DemoService &service) {
        return service.video == demo.video && service.pattern == demo.pattern;
    });
    ASSERT_TRUE(waitFor(
        std::string("the video decoder of ") + demo.name + " sending pictures",
        [&demo] { return Decodes(*demo.decoder); }, milliseconds(15000)));
    ASSERT_TRUE(waitFor(
        "5 pictures in the sink", [&] { return sink_.Frames() >= 5; }, milliseconds(5000)));
    expectPlaysInStepWithTheAudioClock();
    ExpectShowsPicture(screenshot(std::string("window-playback-") + demo.name + ".png"),
                       demo.marks());
}

INSTANTIATE_TEST_SUITE_P(
    DemoBand, DemoServiceInWindow,
    ::testing::Values(DemoInWindow{"hevc-smptehdbars", demomux::Video::Hevc720p, "smptehdbars",
                                   &CLSID_HEVCDecoder, SmpteHdBarsMarks},
                      DemoInWindow{"mpeg2-testsrc", demomux::Video::Mpeg2Sd, "testsrc",
                                   &CLSID_MPEG2VideoDecoder, TestsrcMarks}),
    [](const ::testing::TestParamInfo<DemoInWindow> &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
} // namespace tavello::test
