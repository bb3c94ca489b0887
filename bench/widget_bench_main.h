// main() of the widget benchmarks that run through the benchmark library.
#ifndef TAVELLO_BENCH_WIDGET_BENCH_MAIN_H
#define TAVELLO_BENCH_WIDGET_BENCH_MAIN_H

#include "measured_cases.h"
#include "widget_bench_process.h"

// prepare, when given, runs once the settings singleton stands. Ends the
// process with status 1 when a case measured nothing.
inline int RunWidgetBenchmarks(int argc, char **argv, void (*prepare)() = nullptr) {
    WidgetBenchProcess process(argc, argv);
    if (prepare) {
        prepare();
    }
    tavello::bench::RunMeasuredCases(argc, argv);
    return 0;
}

#endif
