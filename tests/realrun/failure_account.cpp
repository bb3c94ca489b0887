/*
 * Condenses a program's text output and a live process's stacks into short lists of lines for a
 * failure message. The two log readers go through a file once and keep only what they return; a
 * file that cannot be opened gives an empty list, just as an empty file does. MainThreadFrames
 * first has gdb write its file, then reads it back and passes the main thread's lines through
 * ShortFrame.
 */
#include "failure_account.h"

#include <cstdlib>
#include <fstream>

namespace realrun {

std::vector<std::string> LastLines(const std::string &path, size_t count) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        // Keeps a sliding window: with count 2, the lines a, b, c leave b, c. A count of 0 leaves
        // nothing.
        if (lines.size() > count) {
            lines.erase(lines.begin());
        }
    }
    return lines;
}

std::vector<std::string> FirstSanitizerReport(const std::string &path, size_t count) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (lines.empty()) {
            // A leak heading does not start a report, so a later report of another kind is still
            // found. The "runtime error:" form is tested apart because it carries no "ERROR: "
            // heading.
            const bool starts = (line.find("ERROR: ") != std::string::npos &&
                                 line.find("Sanitizer") != std::string::npos &&
                                 line.find("LeakSanitizer") == std::string::npos) ||
                                line.find("runtime error:") != std::string::npos;
            if (starts) {
                // From here on a non-empty list means the report has begun. The heading is not
                // part of count: with count 2, three lines are returned.
                lines.push_back(line);
            }
        } else if (lines.size() <= count) {
            lines.push_back(line);
        } else {
            break;
        }
    }
    return lines;
}

namespace {

// "#3  0x00007f... in QEventLoop::exec (this=..., flags=...) at file:line"
// becomes "#3 QEventLoop::exec".
std::string ShortFrame(const std::string &line) {
    const size_t space = line.find(' ');
    const std::string number = line.substr(0, space);
    size_t start = line.find(" in ");
    // gdb leaves out the address and " in " for some frames, as in "#0  main () at a.cpp:5"; the
    // name is then the first text after the number, giving "#0 main".
    start = start == std::string::npos ? line.find_first_not_of(' ', space) : start + 4;
    if (start == std::string::npos) {
        return number;
    }
    const size_t end = line.find(" (", start);
    return number + " " + line.substr(start, end == std::string::npos ? end : end - start);
}

} // namespace

std::vector<std::string> MainThreadFrames(pid_t pid, const std::string &file) {
    const std::string command = "timeout 60 gdb -batch -nx -p " + std::to_string(pid) +
                                " -ex 'thread apply all bt 40' >'" + file + "' 2>&1";
    // timeout ends a gdb that hangs, and its non-zero status returns no frames. Whatever gdb wrote
    // by then, errors included, stays in file.
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    // gdb numbers the process's first thread, its main thread, 1.
    std::vector<std::string> frames;
    std::ifstream in(file);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Thread ", 0) == 0) {
            // The space after the 1 keeps "Thread 10" and the like out. Each thread heading sets
            // the flag anew, so the order of the threads does not matter.
            inside = line.rfind("Thread 1 ", 0) == 0;
        } else if (inside && line.rfind("#", 0) == 0) {
            frames.push_back(ShortFrame(line));
        }
    }
    return frames;
}

} // namespace realrun
