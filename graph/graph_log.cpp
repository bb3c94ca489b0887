// Output of the graph's log lines.
#include "graph_log.h"
#include "osal.h"
#include "runtime/sm_trace.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Formats each log line once in Emit and sends it to the debugger, the trace or both, as the bits
// chosen by the three public functions say.
enum Targets { kDebugger = 1, kTrace = 2 };

void Emit(int targets, int32_t level, const char *format, va_list args) {
    char line[SM_TRACE_LINE_MAX + 1];
    // A line longer than SM_TRACE_LINE_MAX is cut and still terminated.
    std::vsnprintf(line, sizeof(line), format, args);
    if ((targets & kDebugger) != 0) {
        // The finished text goes through "%s" so that percent signs in it are not read as formats
        // again.
        OSAL_DebugPrint("%s", line);
    }
    if ((targets & kTrace) != 0) {
        sm_trace_print(TRACE_MOD_GRAPH, level, "%s", line);
    }
}

} // namespace

void GraphLog(const char *format, ...) {
    va_list args;
    va_start(args, format);
    Emit(kDebugger, 0, format, args);
    va_end(args);
}

void GraphTrace(int32_t level, const char *format, ...) {
    va_list args;
    va_start(args, format);
    Emit(kTrace, level, format, args);
    va_end(args);
}

void GraphLogTrace(int32_t level, const char *format, ...) {
    va_list args;
    va_start(args, format);
    Emit(kDebugger | kTrace, level, format, args);
    va_end(args);
}
