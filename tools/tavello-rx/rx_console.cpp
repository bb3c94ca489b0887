#include "rx_console.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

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

void printLine(const char *format, ...) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    va_list args;
    va_start(args, format);
    std::vfprintf(g_console, format, args);
    va_end(args);
    std::fputc('\n', g_console);
    std::fflush(g_console);
}

} // namespace tavello::rx
