// Collects the trace lines written while it is alive (through the line hook),
// from any thread.
#ifndef TAVELLO_TEST_SUPPORT_TRACE_CAPTURE_H
#define TAVELLO_TEST_SUPPORT_TRACE_CAPTURE_H

#include <chrono>
#include <string>
#include <vector>

namespace tavello::test {

class TraceCapture {
public:
    // Installs the line hook and starts with no lines.
    TraceCapture();
    // Removes the hook; lines of tasks that are still tracing are dropped.
    ~TraceCapture();
    TraceCapture(const TraceCapture &) = delete;
    TraceCapture &operator=(const TraceCapture &) = delete;

    std::vector<std::string> lines() const;
    // Lines that contain text.
    size_t count(const std::string &text) const;
    bool contains(const std::string &text) const { return count(text) > 0; }
    // Waits (real time) until a line contains text.
    bool waitFor(const std::string &text,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    void clear();
};

} // namespace tavello::test

#endif
