/*
 * Reduces per-round measurements to summary rows and prints them as a table. RoundsTable::Add runs
 * both sides and their per-round ratios through SpreadOf, so only min, median and max are stored,
 * and Print writes the rows in the order they were added. Smoke mode, switched by an environment
 * variable, cuts the work to one round and one iteration. Rounds that cannot be compared end the
 * process through FailBench, so no row is made from them.
 */
#include "bench_rounds.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace tavello::bench {

bool SmokeRun() {
    const char *value = std::getenv("TAVELLO_BENCH_SMOKE");
    // An empty value and exactly "0" count as unset; anything else, even "no", turns the smoke run
    // on.
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

int Rounds(int wanted) {
    return SmokeRun() ? 1 : std::max(wanted, 5);
}

int Iterations(int wanted) {
    return SmokeRun() ? 1 : wanted;
}

void FailBench(const std::string &reason) {
    // Flushed first so that figures already printed come out ahead of the reason when both streams
    // share a terminal or log.
    std::fflush(stdout);
    std::fprintf(stderr, "benchmark failed: %s\n", reason.c_str());
    std::exit(1);
}

Spread SpreadOf(std::vector<double> values) {
    if (values.empty()) {
        return {0, 0, 0};
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Sorted values {1, 2, 3, 10} have n = 4 and give (2 + 3) / 2 = 2.5.
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    return {values.front(), median, values.back()};
}

double Percentile(std::vector<double> samples, double share) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    // Rounds to the nearest rank without interpolating: ten samples at share 0.95 give 0.95 * 9 +
    // 0.5 = 9.05, so index 9, the largest.
    const auto index = static_cast<size_t>(share * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    if (!(file >> one >> five >> fifteen)) {
        return "load unknown";
    }
    char text[64];
    std::snprintf(text, sizeof(text), "load %.2f %.2f %.2f", one, five, fifteen);
    return text;
}

RoundsTable::RoundsTable(std::string title, std::string unit, std::string baselineName,
                         std::string projectName)
    : title_(std::move(title)), unit_(std::move(unit)), baselineName_(std::move(baselineName)),
      projectName_(std::move(projectName)) {}

void RoundsTable::Add(const std::string &figure, const std::vector<double> &baseline,
                      const std::vector<double> &project, const std::string &goal) {
    if (baseline.empty() || baseline.size() != project.size()) {
        FailBench(figure + ": the rounds of the baseline and the project do not pair up");
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < baseline.size(); ++i) {
        // Written as !(x > 0) so that NaN fails too; it also keeps a zero baseline out of the
        // division below.
        if (!(baseline[i] > 0) || !(project[i] > 0)) {
            FailBench(figure + ": round " + std::to_string(i + 1) + " measured nothing");
        }
        ratios.push_back(project[i] / baseline[i]);
    }
    // The ratio's median comes from the rounds, not from the two medians: baselines {10, 20} and
    // projects {20, 20} give ratios 2 and 1, median 1.5, while the medians would give 20 / 15 =
    // 1.33.
    rows_.push_back({figure, SpreadOf(baseline), SpreadOf(project), SpreadOf(ratios), goal});
}

void RoundsTable::Print() const {
    std::printf("\n== %s (%s)\n", title_.c_str(), LoadAverage().c_str());
    std::printf("%-34s | %-26s | %-26s | %-20s | %s\n", "figure",
                (baselineName_ + ", " + unit_).c_str(), (projectName_ + ", " + unit_).c_str(),
                "ratio project/base", "goal");
    std::printf("%-34s | %-26s | %-26s | %-20s |\n", "", "min / median / max", "min / median / max",
                "min / median / max");
    for (const Row &row : rows_) {
        char baseline[64], project[64], ratio[64];
        std::snprintf(baseline, sizeof(baseline), "%.4g / %.4g / %.4g", row.baseline.min,
                      row.baseline.median, row.baseline.max);
        std::snprintf(project, sizeof(project), "%.4g / %.4g / %.4g", row.project.min,
                      row.project.median, row.project.max);
        std::snprintf(ratio, sizeof(ratio), "%.3g / %.3g / %.3g", row.ratio.min, row.ratio.median,
                      row.ratio.max);
        std::printf("%-34s | %-26s | %-26s | %-20s | %s\n", row.figure.c_str(), baseline, project,
                    ratio, row.goal.c_str());
    }
    std::fflush(stdout);
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace tavello::bench
