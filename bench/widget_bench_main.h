// main() of the widget benchmarks that run through the benchmark library.
#ifndef TAVELLO_BENCH_WIDGET_BENCH_MAIN_H
#define TAVELLO_BENCH_WIDGET_BENCH_MAIN_H

#include "widget_bench_process.h"

#include <benchmark/benchmark.h>

// prepare, when given, runs once the settings singleton stands.
inline int RunWidgetBenchmarks(int argc, char **argv, void (*prepare)() = nullptr) {
    WidgetBenchProcess process(argc, argv);
    if (prepare) {
        prepare();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

#endif
