// The playback benchmark. For the demo band's HEVC and MPEG-2 services and
// two programmes of a capture, cut into single-programme files: the CPU
// time of our decoding path against ffmpeg's at the same thread count
// (goal: ratio <= 1.1). Then for the demo services, on the real graph fed
// in real time: the time from a decoder start request to the first picture
// presented, next to the stream's GOP length; the whole channel switch,
// from the zap command on, is measured by the channel_switch benchmark.
// A smoke run decodes each cut once and the capture's Main 10 programme
// alone of the two.
#include "bench_rounds.h"
#include "bench_services.h"
#include "decode_cpu.h"
#include "first_picture.h"
#include "streamkit/ts_reader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace tavello::bench;

// Loops of each cut decoded for the CPU rows: a few seconds of CPU each.
constexpr int kDemoLoops = 30;
constexpr int kCaptureLoops = 40;
constexpr int kStartsPerService = 10;

struct Measured {
    BenchService service;
    std::string cut;
};

// Cuts each service's programme out of its multiplex.
std::vector<Measured> Cut(const std::vector<BenchService> &services, const std::string &folder) {
    std::vector<Measured> cuts;
    for (const BenchService &service : services) {
        std::string cut = folder + "/programme-" + std::to_string(cuts.size()) + "-" +
                          std::to_string(service.program) + ".ts";
        if (!CutProgram(service, cut)) {
            FailBench(service.name + ": could not cut the programme (is ffmpeg installed?)");
        }
        cuts.push_back({service, cut});
    }
    return cuts;
}

void PrintCpuRows(const std::vector<Measured> &cuts, int loops, const std::string &folder) {
    for (const Measured &measured : cuts) {
        PrintDecodeCpu(measured.service.name, measured.cut, loops, folder + "/looped.ts");
    }
}

std::vector<StartTarget> StartTargets(const std::vector<Measured> &cuts) {
    std::vector<StartTarget> targets;
    for (const Measured &measured : cuts) {
        const BenchService &service = measured.service;
        EsList streams = DecodedStreams(service.multiplex, service.program);
        if (streams.count == 0) {
            FailBench(service.name + ": no stream to decode in its multiplex");
        }
        targets.push_back({service.name, tavello::streamkit::ReadFileBytes(service.multiplex),
                           service.packetsPerSecond, streams, GopSeconds(measured.cut)});
    }
    return targets;
}

} // namespace

int main() {
    char folderTemplate[] = "/tmp/graph_decode_XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    if (folder == nullptr) {
        FailBench("no temporary folder");
    }
    std::string error;
    std::vector<Measured> demo = Cut(DemoServices(folder, &error), folder);
    if (!error.empty() || demo.empty()) {
        FailBench("demo band not made: " + error);
    }
    std::vector<BenchService> captured = CaptureServices();
    if (captured.empty()) {
        FailBench("captures missing below " TAVELLO_TESTDATA);
    }
    if (SmokeRun()) {
        // The Main 10 programme alone: the demo band's rows decode MPEG-2.
        captured.resize(1);
    }
    PrintCpuRows(demo, kDemoLoops, folder);
    PrintCpuRows(Cut(captured, folder), kCaptureLoops, folder);
    std::fflush(stdout);
    // Last: the graph's tasks run until the process ends.
    PrintStartToFirstPicture(StartTargets(demo), SmokeRun() ? 1 : kStartsPerService);
    std::filesystem::remove_all(folder);
    return 0;
}
