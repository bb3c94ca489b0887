// CPU time (user + system) of our decoding path against ffmpeg decoding the
// same file to nowhere with the same number of video decoder threads. Our
// path is the push demultiplexer's core and the decoder filters' libavcodec
// decoders with their parsers, sound converted to the renderer's PCM,
// without the filter plumbing; each picture is then converted at a
// window's size and presented to its sink, as the video renderer does, and
// those two stages are counted apart so that decoding is compared with
// decoding.
#ifndef TAVELLO_BENCH_DECODE_CPU_H
#define TAVELLO_BENCH_DECODE_CPU_H

#include <string>

namespace tavello::bench {

// Decodes the single-programme file, repeated loops times (written to
// looped, which ffmpeg reads), both ways in alternating rounds, and prints
// the table for the name.
void PrintDecodeCpu(const std::string &name, const std::string &cut, int loops,
                    const std::string &looped);

} // namespace tavello::bench

#endif
