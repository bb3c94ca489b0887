// One line per event on standard output, from any thread: lines of
// different threads never mix.
#ifndef TAVELLO_TOOLS_RX_CONSOLE_H
#define TAVELLO_TOOLS_RX_CONSOLE_H

namespace tavello::rx {

void printLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace tavello::rx

#endif
