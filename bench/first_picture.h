// The time from a decoder start request, posted to "DecoderPlay_Task" as the
// decoder bridge posts it, to the first picture the video renderer presents
// to the window's sink, with the real demultiplexer, decoders and renderers
// and the multiplex played into the TS chunk ring in real time.
#ifndef TAVELLO_BENCH_FIRST_PICTURE_H
#define TAVELLO_BENCH_FIRST_PICTURE_H

#include "stick/link/decoder_bridge.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::bench {

struct StartTarget {
    std::string name;
    std::vector<uint8_t> multiplex;
    uint32_t packetsPerSecond;
    EsList streams;
    double gopSeconds;
};

// Starts the graph's two tasks (they run until the process ends, so CPU
// measurements of the process come first) and starts each target `starts`
// times, the targets taking turns, so that each start follows another
// service on another multiplex as at a channel switch. The starts tune to
// points of the multiplex spread over one GOP, so the key frames come at
// every distance from the request. Prints one row per target.
void PrintStartToFirstPicture(const std::vector<StartTarget> &targets, int starts);

} // namespace tavello::bench

#endif
