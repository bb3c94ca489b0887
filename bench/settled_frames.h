// The measuring loop of the status screens' benchmarks: widget work timed
// until the event loop has settled, against a baseline in the same run,
// reported in frame times of the demo band's 25 Hz picture (40 ms).
#ifndef TAVELLO_BENCH_SETTLED_FRAMES_H
#define TAVELLO_BENCH_SETTLED_FRAMES_H

#include "start/page_switch_worker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <string>
#include <utility>

namespace tavello::bench {

inline constexpr double kFrameMs = 40.0;

// The time of the work and of all it leaves to the event loop (layout
// requests, polish, painting, a page switch's worker until it has deleted
// itself), in ms.
template <typename Work> double SettledMs(Work work) {
    QElapsedTimer timer;
    timer.start();
    work();
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        while (PageSwitchWorker::LiveCount() > 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } while (QCoreApplication::hasPendingEvents());
    return timer.nsecsElapsed() / 1e6;
}

// Runs the rounds: each returns the ms of the measured work and of its
// baseline. The counters are <figure>_ms and <baseline>_ms (means),
// frames and fastest_frames of the work (on a busy machine the mean
// carries the waits for a processor; the fastest round shows the work
// itself), goal_frames and ratio_to_<baseline>.
template <typename Round>
void MeasureInFrames(benchmark::State &state, const std::string &figure,
                     const std::string &baseline, double goalFrames, Round round) {
    double workMs = 0;
    double baselineMs = 0;
    double fastestMs = 1e9;
    for (auto _ : state) {
        const std::pair<double, double> pass = round();
        state.SetIterationTime(pass.first / 1000);
        workMs += pass.first;
        baselineMs += pass.second;
        fastestMs = std::min(fastestMs, pass.first);
    }
    const double perRound = workMs / state.iterations();
    const double baselinePerRound = baselineMs / state.iterations();
    state.counters[figure + "_ms"] = perRound;
    state.counters[baseline + "_ms"] = baselinePerRound;
    state.counters["frames"] = perRound / kFrameMs;
    state.counters["fastest_frames"] = fastestMs / kFrameMs;
    state.counters["goal_frames"] = goalFrames;
    state.counters["ratio_to_" + baseline] = baselinePerRound > 0 ? perRound / baselinePerRound : 0;
}

} // namespace tavello::bench

#endif
