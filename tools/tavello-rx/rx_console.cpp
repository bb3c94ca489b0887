#include "rx_console.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace tavello::rx {

void printLine(const char *format, ...) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace tavello::rx
