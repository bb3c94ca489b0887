// Watching the program's playback graph from outside: how many samples its
// video decoder took in and gave out, whether decoding has stopped (now, or
// at any time since a mark), and a bounded poll for a condition.
#ifndef TAVELLO_BENCH_GRAPH_WATCH_H
#define TAVELLO_BENCH_GRAPH_WATCH_H

#include "com_ptr.h"
#include "graph_interfaces.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace tavello::bench {

// Samples through the pin ("In" or "Out") of the graph's video decoder.
uint64_t VideoDecoderSamples(const char *pin);
// The graph exists, is stopped and holds no video decoder.
bool DecodingStopped();

// A mark on the program's graph, taken before a request that stops the
// decoding and starts it again (a channel switch). A poll of
// DecodingStopped() can miss the short stop between the two on a busy
// machine; the graph's count of stops cannot.
class GraphStopMark {
public:
    GraphStopMark();
    // The graph of the mark stopped since, or another graph took its place.
    bool StoppedSince() const;

private:
    ComPtr<IGraphBuilder> graph_; // held, so that its address names it alone
    uint64_t stops_ = 0;
};

// Polls the condition every 2 ms; false when it did not hold in time.
template <typename Condition> bool WaitFor(Condition condition, std::chrono::milliseconds longest) {
    const auto end = std::chrono::steady_clock::now() + longest;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace tavello::bench

#endif
