// One step of a window resize as the main window makes it on the status
// screens: both status layer instances (the status instance shown on the
// no-signal page; the no-stick instance on its page and the no-signal
// overlay hidden, as the main window keeps them meanwhile) are resized and
// handed the new scale factor, each restyling the widgets of its current
// page; then the event loop settles (layouts, polish, painting). The step
// grows the window from 1900 x 1069 to 1920 x 1080; it is measured as
// frame times of the demo band's 25 Hz picture (40 ms), against the same
// step with the scaled style sheets left out, in the same run. Goal: at
// most 0.5 frames.
#include "application_style_sheet.h"
#include "bench_rounds.h"
#include "settled_frames.h"
#include "widget_bench_main.h"

#include "overlays/player/no_signal_layer.h"
#include "start/layer.h"

#include <QApplication>

#include <algorithm>

namespace {

using tavello::bench::SettledMs;

// The step's sizes: a window dragged a little smaller, then the full
// picture.
const QSize kFrom(1900, 1069);
const QSize kTo(1920, 1080);

double ScaleOf(const QSize &size) {
    return std::min(size.width() / 1920.0, size.height() / 1080.0);
}

struct StatusScreens {
    StatusScreens() {
        statusLayer.SetMode(Layer::kNoSignal);
        noStickLayer.SetMode(Layer::kNoStick);
        Resize(kFrom, true);
        statusLayer.show();
        while (PageSwitchWorker::LiveCount() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void Resize(const QSize &size, bool scaled) {
        statusLayer.resize(size);
        noStickLayer.resize(size);
        noSignalLayer.resize(size);
        if (scaled) {
            const double scale = ScaleOf(size);
            statusLayer.SetScaleFactor(scale);
            noStickLayer.SetScaleFactor(scale);
            noSignalLayer.SetScaleFactor(scale);
        }
    }

    Layer statusLayer;
    Layer noStickLayer;
    NoSignalLayer noSignalLayer;
};

void BM_ResizeStep(benchmark::State &state) {
    StatusScreens screens;
    QCoreApplication::processEvents();
    tavello::bench::MeasureInFrames(state, "step", "plain", 0.5, [&] {
        const double scaledPass = SettledMs([&] { screens.Resize(kTo, true); });
        SettledMs([&] { screens.Resize(kFrom, true); });
        const double plainPass = SettledMs([&] { screens.Resize(kTo, false); });
        SettledMs([&] { screens.Resize(kFrom, true); });
        return std::make_pair(scaledPass, plainPass);
    });
}

} // namespace

BENCHMARK(BM_ResizeStep)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(50));

int main(int argc, char **argv) {
    return RunWidgetBenchmarks(argc, argv, [] {
        qApp->setStyleSheet(ApplicationStyleSheet(*KvPlayerManager::GetInstance()));
    });
}
