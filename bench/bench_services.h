// The services the playback benchmark measures, each with the transport
// stream it is broadcast in, and what the benchmark reads from such a
// stream: single-programme cuts, the stream list the play task would hand
// the decoder, and the distance between key frames.
#ifndef TAVELLO_BENCH_BENCH_SERVICES_H
#define TAVELLO_BENCH_BENCH_SERVICES_H

#include "stick/link/decoder_bridge.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::bench {

struct BenchService {
    std::string name;
    // The transport stream of the multiplex (or PLP) that carries it.
    std::string multiplex;
    uint16_t program;
    // The multiplex's rate when it is played in real time.
    uint32_t packetsPerSecond;
};

// Makes the demo band in folder, its pictures and sound taken from the
// encoder's cache in the build tree (encoded first when it is empty), and
// returns its HEVC and its MPEG-2 service; empty, with the reason in *error,
// when the band cannot be made.
std::vector<BenchService> DemoServices(const std::string &folder, std::string *error);

// The HEVC Main 10 and the MPEG-2 programme of a capture; empty when the
// captures are not there.
std::vector<BenchService> CaptureServices();

// "ffmpeg -i <multiplex> -map 0:p:<program> -c copy <cut>"; false when it
// fails.
bool CutProgram(const BenchService &service, const std::string &cut);

// The programme's first video and first audio stream that our decoders
// take, as the PMT in the file lists them; an empty list when the file has
// no such programme.
EsList DecodedStreams(const std::string &file, uint16_t program);

// The median distance in seconds between key frames of the first video
// stream of the file, by ffprobe (its listing left beside the file); 0 when
// it has fewer than two.
double GopSeconds(const std::string &file);

} // namespace tavello::bench

#endif
