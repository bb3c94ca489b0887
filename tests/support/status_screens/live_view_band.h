// The demo band of the live view scenarios and the main() that
// makes it: the band is made before the application starts, since the
// maker runs as a child process and a fork of a process whose threads
// (those of the X connection) hold locks may hang the child. The band is
// removed when the tests have run.
#ifndef TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_LIVE_VIEW_BAND_H
#define TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_LIVE_VIEW_BAND_H

#include "demo_band_run.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "vstick_config.h"

#include <QTest>

#include <optional>
#include <string>

namespace tavello::test {

struct LiveViewBand {
    std::string folder;
    std::string error;

    static LiveViewBand &Instance() {
        static LiveViewBand band;
        return band;
    }
    bool NoEncoder() const { return error == "no encoder"; }
    // The virtual stick that plays the band; empty with *problem set when
    // the band or its description is missing.
    std::optional<vstick::VirtualStickConfig> Stick(std::string *problem) const {
        if (folder.empty()) {
            *problem = error;
            return std::nullopt;
        }
        return vstick::loadVirtualStickConfig(folder + "/stick.json", problem);
    }
};

} // namespace tavello::test

// Skips the test class without the encoder of the demo band.
#define TAVELLO_LIVE_VIEW_SKIP_WITHOUT_ENCODER()                                                   \
    do {                                                                                           \
        if (tavello::test::LiveViewBand::Instance().NoEncoder()) {                                 \
            QSKIP("needs the ffmpeg program with libx265 (Debian package ffmpeg)");                \
        }                                                                                          \
    } while (false)

#define TAVELLO_LIVE_VIEW_TEST_MAIN(TestClass)                                                     \
    int main(int argc, char **argv) {                                                              \
        tavello::test::LiveViewBand &band = tavello::test::LiveViewBand::Instance();               \
        if (tavello::test::DemoBandEncoderAvailable()) {                                           \
            band.folder = tavello::test::MakeDemoBand(&band.error);                                \
        } else {                                                                                   \
            band.error = "no encoder";                                                             \
        }                                                                                          \
        GlobalApplication application(argc, argv);                                                 \
        tavello::desktop::IgnoreOffscreenScreenLeak();                                             \
        int result = 0;                                                                            \
        {                                                                                          \
            TestClass test;                                                                        \
            result = QTest::qExec(&test, argc, argv);                                              \
        }                                                                                          \
        if (!band.folder.empty()) {                                                                \
            tavello::test::RemoveDemoBand(band.folder);                                            \
        }                                                                                          \
        return result;                                                                             \
    }

#endif
