// The graph's failure lines: the debugger output, and for the lines that are
// also traced, trace module 21 at the given level.
#ifndef TAVELLO_GRAPH_GRAPH_LOG_H
#define TAVELLO_GRAPH_GRAPH_LOG_H

#include <stdint.h>

// Debugger output only.
void GraphLog(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Trace module 21 only.
void GraphTrace(int32_t level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The same line to both.
void GraphLogTrace(int32_t level, const char *format, ...) __attribute__((format(printf, 2, 3)));

#endif
