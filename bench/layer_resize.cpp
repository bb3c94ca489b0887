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
#include "kv_player_manager.h"
#include "overlays/no_signal_layer.h"
#include "player_locations.h"
#include "start/layer.h"
#include "start/page_switch_worker.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr double kFrameMs = 40.0;

// The step's sizes: a window dragged a little smaller, then the full
// picture.
const QSize kFrom(1900, 1069);
const QSize kTo(1920, 1080);

double ScaleOf(const QSize &size) {
    return std::min(size.width() / 1920.0, size.height() / 1080.0);
}

// The time of the work and of all it leaves to the event loop (layout
// requests, polish, painting), in ms.
template <typename Work> double SettledMs(Work work) {
    QElapsedTimer timer;
    timer.start();
    work();
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } while (QCoreApplication::hasPendingEvents());
    return timer.nsecsElapsed() / 1e6;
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
    double scaledMs = 0;
    double plainMs = 0;
    // On a busy machine the mean carries the waits for a processor; the
    // fastest step shows the work itself.
    double fastestMs = 1e9;
    for (auto _ : state) {
        const double scaledPass = SettledMs([&] { screens.Resize(kTo, true); });
        SettledMs([&] { screens.Resize(kFrom, true); });
        const double plainPass = SettledMs([&] { screens.Resize(kTo, false); });
        SettledMs([&] { screens.Resize(kFrom, true); });
        state.SetIterationTime(scaledPass / 1000);
        scaledMs += scaledPass;
        plainMs += plainPass;
        fastestMs = std::min(fastestMs, scaledPass);
    }
    const double perStep = scaledMs / state.iterations();
    const double plainPerStep = plainMs / state.iterations();
    state.counters["step_ms"] = perStep;
    state.counters["plain_ms"] = plainPerStep;
    state.counters["frames"] = perStep / kFrameMs;
    state.counters["fastest_frames"] = fastestMs / kFrameMs;
    state.counters["goal_frames"] = 0.5;
    state.counters["ratio_to_plain"] = plainPerStep > 0 ? perStep / plainPerStep : 0;
}

} // namespace

BENCHMARK(BM_ResizeStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QTemporaryDir runFolder;
    const PlayerLocations locations =
        PlayerLocations::InRunFolder(runFolder.path(), QStringLiteral(TAVELLO_APP_DIR));
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    manager->Init(locations);
    application.setStyleSheet(ApplicationStyleSheet(*manager));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    KvPlayerManager::ReleaseInstance();
    return 0;
}
