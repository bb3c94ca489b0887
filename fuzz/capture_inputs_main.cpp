// Turns real captures into inputs of the caption fuzz targets: the PES
// packets of each capture are cut into inputs of about kInputBudget bytes,
// each with the header bytes its target reads. Used by the capture replays
// of ctest and to seed a libFuzzer run; nothing it writes belongs in the
// repository.
//
//   fuzz_capture_inputs <dvbsub_segments|teletext_pes> <out folder> <capture>...
//
// A capture is a file of PES packets, or <file.ts>:<pid> for the PES packets
// of one PID of a transport stream.
#include "capture_packets.h"
#include "capture_pages.h"
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tavello::fuzz::Input;
using tavello::fuzz::Packet;

// Small inputs keep a fuzzing run fast; one packet may make an input larger.
constexpr size_t kInputBudget = 16 * 1024;

struct Capture {
    std::string path;
    int pid = -1; // -1: a file of PES packets
    std::string stem;
};

// "<path>:<pid>" names a PID of a transport stream when <pid> is a number.
Capture ParseCapture(const std::string &argument) {
    Capture capture;
    capture.path = argument;
    size_t colon = argument.rfind(':');
    if (colon != std::string::npos && colon + 1 < argument.size()) {
        char *end = nullptr;
        unsigned long pid = std::strtoul(argument.c_str() + colon + 1, &end, 0);
        if (*end == '\0' && pid <= 0x1FFF) {
            capture.path = argument.substr(0, colon);
            capture.pid = static_cast<int>(pid);
        }
    }
    capture.stem = std::filesystem::path(capture.path).stem().string();
    if (capture.pid >= 0) {
        capture.stem += "_pid" + std::to_string(capture.pid);
    }
    return capture;
}

struct Chunk {
    size_t first;
    size_t last; // one past
};

std::vector<Chunk> Chunks(const std::vector<Packet> &packets) {
    std::vector<Chunk> chunks;
    size_t bytes = 0;
    for (size_t i = 0; i < packets.size(); ++i) {
        if (chunks.empty() || bytes + packets[i].size() > kInputBudget) {
            chunks.push_back(Chunk{i, i});
            bytes = 0;
        }
        chunks.back().last = i + 1;
        bytes += packets[i].size();
    }
    return chunks;
}

Input WithPackets(Input input, const std::vector<Packet> &packets, const Chunk &chunk) {
    for (size_t i = chunk.first; i < chunk.last; ++i) {
        // A packet longer than a length prefix can say is left out.
        tavello::fuzz::AppendPacket(input, packets[i]);
    }
    return input;
}

struct Named {
    std::string suffix;
    Input input;
};

std::vector<Named> SubtitleInputs(const std::vector<Packet> &packets, const Chunk &chunk) {
    tavello::fuzz::SubtitlePages pages = tavello::fuzz::SubtitlePagesOf(packets);
    return {{"", WithPackets(tavello::fuzz::DvbsubInput(pages.composition, pages.ancillary),
                             packets, chunk)}};
}

// Each chunk twice: as pages, showing the first page it sends, and as
// subtitles.
std::vector<Named> TeletextInputs(const std::vector<Packet> &packets, const Chunk &chunk) {
    using tavello::fuzz::TeletextMode;
    uint16_t page = tavello::fuzz::FirstTeletextPage(packets, chunk.first, chunk.last);
    return {
        {"", WithPackets(tavello::fuzz::TeletextInput(TeletextMode::kPages, page), packets, chunk)},
        {"_sub", WithPackets(tavello::fuzz::TeletextInput(TeletextMode::kSubtitles, page), packets,
                             chunk)}};
}

using InputMaker = std::vector<Named> (*)(const std::vector<Packet> &, const Chunk &);

InputMaker MakerOf(const std::string &target) {
    if (target == "dvbsub_segments") {
        return SubtitleInputs;
    }
    if (target == "teletext_pes") {
        return TeletextInputs;
    }
    return nullptr;
}

// Writes the inputs of one capture; the number written, 0 on failure.
size_t Convert(const Capture &capture, InputMaker maker, const std::filesystem::path &out) {
    std::vector<uint8_t> bytes;
    if (!tavello::fuzz::ReadCapture(capture.path, &bytes)) {
        std::fprintf(stderr, "cannot read %s\n", capture.path.c_str());
        return 0;
    }
    std::vector<Packet> packets =
        capture.pid < 0
            ? tavello::fuzz::PesOfPesFile(bytes)
            : tavello::fuzz::PesOfTransportStream(bytes, static_cast<uint16_t>(capture.pid));
    size_t written = 0;
    std::vector<Chunk> chunks = Chunks(packets);
    for (size_t i = 0; i < chunks.size(); ++i) {
        for (const Named &named : maker(packets, chunks[i])) {
            std::string name = capture.stem + "_" + std::to_string(i) + named.suffix + ".bin";
            if (!tavello::fuzz::WriteInput((out / name).string(), named.input)) {
                std::fprintf(stderr, "cannot write %s\n", (out / name).c_str());
                return 0;
            }
            ++written;
        }
    }
    if (written == 0) {
        std::fprintf(stderr, "no PES packets in %s\n", capture.path.c_str());
    }
    return written;
}

} // namespace

int main(int argc, char **argv) {
    InputMaker maker = argc >= 4 ? MakerOf(argv[1]) : nullptr;
    if (maker == nullptr) {
        std::fprintf(stderr,
                     "usage: %s <dvbsub_segments|teletext_pes> <out folder> "
                     "<pes file | ts file:pid>...\n",
                     argv[0]);
        return 2;
    }
    std::filesystem::path out(argv[2]);
    std::error_code error;
    std::filesystem::create_directories(out, error);
    size_t total = 0;
    for (int i = 3; i < argc; ++i) {
        size_t written = Convert(ParseCapture(argv[i]), maker, out);
        if (written == 0) {
            return 1;
        }
        total += written;
    }
    std::printf("wrote %zu inputs to %s\n", total, out.c_str());
    return 0;
}
