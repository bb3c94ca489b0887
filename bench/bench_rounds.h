// What every benchmark prints: a baseline and the project measured in
// alternating rounds in one run, each as min / median / max, with the
// ratio of the two per round, and the machine's load beside the table so
// that figures from a loaded machine are read as such. Also the short
// setting CI runs the benchmarks with, and the failure of a benchmark
// that cannot measure.
#ifndef TAVELLO_BENCH_BENCH_ROUNDS_H
#define TAVELLO_BENCH_BENCH_ROUNDS_H

#include <string>
#include <vector>

namespace tavello::bench {

// True when TAVELLO_BENCH_SMOKE is set: the benchmark only checks that it
// measures something, with as little work as it can.
bool SmokeRun();

// At least 5 rounds, or 1 in a smoke run.
int Rounds(int wanted);

// The iterations of a case run through the benchmark library: as wanted, or
// 1 in a smoke run (a case's fixed iteration count overrides the library's
// minimum time).
int Iterations(int wanted);

// Prints the reason to standard error and ends the process with status 1.
[[noreturn]] void FailBench(const std::string &reason);

struct Spread {
    double min;
    double median;
    double max;
};

Spread SpreadOf(std::vector<double> values);
// The value below which the share (0-1) of the samples lie.
double Percentile(std::vector<double> samples, double share);

// One row per measured figure; the ratio column is project / baseline of
// the same round.
class RoundsTable {
public:
    RoundsTable(std::string title, std::string unit, std::string baselineName,
                std::string projectName);
    // Adds one row; baseline and project hold one value per round, in the
    // same order. Fails the benchmark when a round measured nothing.
    void Add(const std::string &figure, const std::vector<double> &baseline,
             const std::vector<double> &project, const std::string &goal = "");
    void Print() const;

private:
    struct Row {
        std::string figure;
        Spread baseline, project, ratio;
        std::string goal;
    };
    std::string title_, unit_, baselineName_, projectName_;
    std::vector<Row> rows_;
};

// "load 5.12 4.98 4.70" from /proc/loadavg.
std::string LoadAverage();

// CPU time of the calling thread in ms: on a loaded machine the wall time
// also holds the time other processes ran, and set against the wall time
// it tells work from waiting.
double ThreadCpuMs();

} // namespace tavello::bench

#endif
