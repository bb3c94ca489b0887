// One line per event on standard output, from any thread: lines of
// different threads never mix.
#ifndef TAVELLO_TOOLS_RX_CONSOLE_H
#define TAVELLO_TOOLS_RX_CONSOLE_H

namespace tavello::rx {

// Takes standard output for the receiver's lines. The receiver's trace
// lines, which also go to standard output, are kept there only when asked
// for; "trace.log" in the data folder has them either way.
void takeConsole(bool keepTraces);
void printLine(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace tavello::rx

#endif
