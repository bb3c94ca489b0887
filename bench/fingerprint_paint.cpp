// One paint of the fingerprint overlay over a 1920 x 1080 picture: a text of
// 20 characters at 200 points scaled into a box 80 % of the width, and a
// dot pattern of 64 characters at coverage 100, as frame times of the demo
// band's 25 Hz picture (40 ms) and against painting the empty overlay,
// measured in the same run. While it blinks the overlay lays out its
// picture and window shape again and repaints every 200 ms; goal: each
// such step at most 0.25 frames. The first showing of a record, which
// draws its picture once, is reported beside it.
#include "ca_records.h"
#include "overlays/ci_ca/finger_print_view.h"
#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

#include <string>

namespace {

constexpr double kFrameMs = 40.0;
constexpr double kGoalFrames = 0.25;

// Centred; a nearly opaque black box, white text.
constexpr uint8_t kOptions[10] = {255, 255, 200, 0, 0, 0, 255, 255, 255, 255};

// The step before the paint (a new record, a blink), then the paint.
template <typename Step> double PaintMs(FingerPrintView &view, QImage &target, Step step) {
    QElapsedTimer timer;
    timer.start();
    step();
    // The whole overlay, as though the window's shape held all of it.
    view.render(&target, QPoint(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return timer.nsecsElapsed() / 1e6;
}

void BM_FingerprintPaint(benchmark::State &state, CaMsgInfo_t record) {
    FingerPrintView view;
    view.resize(1920, 1080);
    QRandomGenerator random(1);
    view.SetRandomGenerator(&random);
    const CaMsgInfo_t empty{};
    QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
    double paintMs = 0;
    double firstMs = 0;
    double emptyMs = 0;
    for (auto _ : state) {
        target.fill(Qt::transparent);
        emptyMs += PaintMs(view, target, [&] { view.SetMessage(&empty); });
        // The first showing of a record draws its picture; the blinks of
        // the record after it are what the goal is about.
        target.fill(Qt::transparent);
        firstMs += PaintMs(view, target, [&] { view.SetMessage(&record); });
        view.FlashingTimerExpireSlot();
        target.fill(Qt::transparent);
        const double pass = PaintMs(view, target, [&] { view.FlashingTimerExpireSlot(); });
        state.SetIterationTime(pass / 1000);
        paintMs += pass;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["first_paint_ms"] = firstMs / iterations;
    state.counters["first_frames"] = firstMs / iterations / kFrameMs;
    state.counters["paint_ms"] = paintMs / iterations;
    state.counters["empty_ms"] = emptyMs / iterations;
    state.counters["frames"] = paintMs / iterations / kFrameMs;
    state.counters["goal_frames"] = kGoalFrames;
    state.counters["ratio_to_empty"] = emptyMs > 0 ? paintMs / emptyMs : 0;
}

} // namespace

BENCHMARK_CAPTURE(BM_FingerprintPaint, text_20_chars_box_80,
                  tavello::test::FingerprintRecord("SN0001-4711-0815-XYZ", 0, 80, kOptions))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(50));
BENCHMARK_CAPTURE(BM_FingerprintPaint, dots_64_chars_coverage_100,
                  tavello::test::FingerprintRecord(std::string(64, 'W'), 1, 100, kOptions))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(50));

int main(int argc, char **argv) {
    return RunWidgetBenchmarks(argc, argv);
}
