#include "rx_console.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace tavello::rx {
namespace {

FILE *g_console = stdout;

} // namespace

void takeConsole(bool keepTraces) {
    if (keepTraces) {
        return;
    }
    std::fflush(stdout);
    const int console = dup(STDOUT_FILENO);
    FILE *stream = console < 0 ? nullptr : fdopen(console, "w");
    if (stream == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) {
        return; // traces stay on the console
    }
    g_console = stream;
}

// The line goes out in one write: the receiver's trace lines, which share
// standard output when they are kept, never land inside it.
void printLine(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    va_end(args);
    line += '\n';
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::fwrite(line.data(), 1, line.size(), g_console);
    std::fflush(g_console);
}

} // namespace tavello::rx
