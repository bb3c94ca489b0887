// Trace line capture for tests. The lines live in one process-wide store that
// is never destroyed, so a task that traces while a capture goes away never
// touches freed memory.
#include "trace_capture.h"

#include "runtime/sm_trace.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace tavello::test {

namespace {

// The mutex guards lines; added is signalled after each append.
struct LineStore {
    std::mutex mutex;
    std::condition_variable added;
    std::vector<std::string> lines;
};

LineStore &store() {
    static LineStore &lines = *new LineStore;
    return lines;
}

// Copies the text during the call, so the tracer may reuse its buffer. The notification comes
// after the unlock, so a woken waiter does not run straight into a held mutex.
void collectLine(int kind, const char *line) {
    (void)kind;
    LineStore &lines = store();
    {
        std::lock_guard<std::mutex> lock(lines.mutex);
        lines.lines.emplace_back(line);
    }
    lines.added.notify_all();
}

// The caller must hold the store's mutex. A line counts once however often it contains text, and
// an empty text matches every line.
size_t countLocked(const LineStore &lines, const std::string &text) {
    return static_cast<size_t>(
        std::count_if(lines.lines.begin(), lines.lines.end(),
                      [&](const std::string &line) { return line.find(text) != line.npos; }));
}

} // namespace

// Clearing comes before the hook is set, so no line of this capture is lost. Store and hook are
// shared by the process, so captures must not overlap.
TraceCapture::TraceCapture() {
    clear();
    sm_trace_set_hook(collectLine);
}

TraceCapture::~TraceCapture() {
    sm_trace_set_hook(nullptr);
}

std::vector<std::string> TraceCapture::lines() const {
    std::lock_guard<std::mutex> lock(store().mutex);
    return store().lines;
}

size_t TraceCapture::count(const std::string &text) const {
    std::lock_guard<std::mutex> lock(store().mutex);
    return countLocked(store(), text);
}

bool TraceCapture::waitFor(const std::string &text, std::chrono::milliseconds timeout) const {
    LineStore &lines = store();
    std::unique_lock<std::mutex> lock(lines.mutex);
    // Lines collected before the call count too, so a line that came early ends the wait at once.
    return lines.added.wait_for(lock, timeout, [&] { return countLocked(lines, text) > 0; });
}

void TraceCapture::clear() {
    std::lock_guard<std::mutex> lock(store().mutex);
    store().lines.clear();
}

} // namespace tavello::test
