// The cases of a benchmark run through the benchmark library, printed as the
// library prints them, and the failure of the benchmark when a case measured
// nothing: it reported an error, its timed work took no time, or one of its
// ratio counters (project against baseline) is zero or not a number, as the
// ratio of a side that measured nothing is.
#ifndef TAVELLO_BENCH_MEASURED_CASES_H
#define TAVELLO_BENCH_MEASURED_CASES_H

#include "bench_rounds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace tavello::bench {

// The library's own display (which the library keeps), with the runs'
// failures noted on the way.
class MeasuredCasesReporter : public benchmark::BenchmarkReporter {
public:
    MeasuredCasesReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context &context) override { return display_->ReportContext(context); }

    void ReportRuns(const std::vector<Run> &runs) override {
        display_->ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                Check(run);
            }
        }
    }

    void Finalize() override { display_->Finalize(); }

    const std::vector<std::string> &Failures() const { return failures_; }

private:
    void Check(const Run &run) {
        const std::string name = run.benchmark_name();
        if (run.error_occurred) {
            failures_.push_back(name + ": " + run.error_message);
            return;
        }
        if (!(run.real_accumulated_time > 0)) {
            failures_.push_back(name + ": the timed work took no time");
        }
        for (const auto &[counter, value] : run.counters) {
            if (counter.find("ratio") != std::string::npos &&
                !(std::isfinite(value.value) && value.value > 0)) {
                failures_.push_back(name + ": " + counter + " is " + std::to_string(value.value));
            }
        }
    }

    benchmark::BenchmarkReporter *display_;
    std::vector<std::string> failures_;
};

// Runs the cases the command line selects; ends the process with status 1
// when one of them measured nothing.
inline void RunMeasuredCases(int &argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    MeasuredCasesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::string failures;
    for (const std::string &failure : reporter.Failures()) {
        failures += "\n  " + failure;
    }
    if (!failures.empty()) {
        FailBench("a case measured nothing:" + failures);
    }
}

} // namespace tavello::bench

#endif
