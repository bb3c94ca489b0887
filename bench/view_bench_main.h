// main() of the benchmarks that time a view in rounds of their own (not
// through the benchmark library), with the receiver heap, and how they
// print a figure: against its baseline and against one frame of the demo
// band's 25 Hz picture.
#ifndef TAVELLO_BENCH_VIEW_BENCH_MAIN_H
#define TAVELLO_BENCH_VIEW_BENCH_MAIN_H

#include "bench_rounds.h"
#include "widget_bench_process.h"

#include "runtime/sm.h"

#include <string>
#include <vector>

inline int RunViewBench(int argc, char **argv, void (*measure)()) {
    WidgetBenchProcess process(argc, argv);
    SM_Init();
    measure();
    return 0;
}

// Two tables of the figure, one value per round: the project against the
// baseline, and against one frame (40 ms) with the goal in frames.
inline void PrintAgainstBaselineAndFrame(const std::string &title, const std::string &figure,
                                         const std::string &baselineName,
                                         const std::string &projectName,
                                         const std::vector<double> &baselineMs,
                                         const std::vector<double> &projectMs,
                                         const std::string &goalFrames) {
    constexpr double kFrameMs = 40.0;
    tavello::bench::RoundsTable baseline(title, "ms", baselineName, projectName);
    baseline.Add(figure, baselineMs, projectMs);
    baseline.Print();
    tavello::bench::RoundsTable frame(title + ", against one frame (25 Hz)", "ms", "one frame",
                                      projectName);
    frame.Add(figure, std::vector<double>(projectMs.size(), kFrameMs), projectMs, goalFrames);
    frame.Print();
}

#endif
