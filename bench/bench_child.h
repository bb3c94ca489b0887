// A benchmark that needs a fresh process for each round runs its own
// program again as a child: the child writes what it measured to a report
// descriptor that the parent reads; its standard output (the receiver's
// traces) goes nowhere and its standard error to a file, shown when it
// fails.
#ifndef TAVELLO_BENCH_BENCH_CHILD_H
#define TAVELLO_BENCH_BENCH_CHILD_H

#include <chrono>
#include <string>

namespace tavello::bench {

// The child's end of the report.
constexpr int kChildReportFd = 3;

// Writes the text to the parent; ends the child with status 2 when it
// cannot.
void ReportToParent(const std::string &text);

// From here on the child's standard output goes to the parent's report.
void SendOutputToParent();

// Runs this program with the one argument and returns the child's report.
// spawnedAt, when given, receives the time the child was started. Fails the
// benchmark, showing the child's errors and its report, when it cannot be
// started or does not end with status 0.
std::string RunChildOfThisProgram(char *self, const char *argument, const std::string &errorsPath,
                                  std::chrono::steady_clock::time_point *spawnedAt = nullptr);

} // namespace tavello::bench

#endif
