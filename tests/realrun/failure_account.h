// What a failed scenario prints beside its screenshot, so that a failure
// met once on a loaded machine can be told apart afterwards: a player that
// hangs (its main thread's stack) from one that went on (the end of its
// output).
#ifndef TAVELLO_TESTS_REALRUN_FAILURE_ACCOUNT_H
#define TAVELLO_TESTS_REALRUN_FAILURE_ACCOUNT_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace realrun {

// The last count lines of a text file (fewer when it is shorter, none when
// it cannot be read).
std::vector<std::string> LastLines(const std::string &path, size_t count);

// The first report of a sanitizer in a program's output: its first line
// ("ERROR: AddressSanitizer: ...", "runtime error: ...") and the count
// lines after it (none when there is no report but the leak summary).
std::vector<std::string> FirstSanitizerReport(const std::string &path, size_t count);

// Every thread's stack of a running process, written by gdb into file;
// returns the main thread's frames, each shortened to its number and
// function (empty when gdb could not attach).
std::vector<std::string> MainThreadFrames(pid_t pid, const std::string &file);

} // namespace realrun

#endif
