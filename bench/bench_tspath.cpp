// Throughput of the TS path at equal work, in one process on one buffer.
//
// Both sides turn the same buffer in memory (a capture repeated to more
// than 200 MB) into the elementary-stream packets of one playing service
// and the sections the receiver needs:
// - the project: the buffer in stick-sized chunks through TS_DispatchChunk;
//   "Demux_Task" with the section filters a playing service has open (PAT,
//   its PMT, SDT, EIT present/following, TDT/TOT) and the teletext PES
//   filter; the playback graph's push demultiplexer reading the chunk ring
//   and cutting the service's streams into PES payloads;
// - the baseline: libavformat's MPEG-TS demultiplexer on a custom
//   AVIOContext over the same buffer, without avformat_find_stream_info and
//   without parsers, every stream outside the service's programme (as its
//   PMT lists it) discarded, av_read_frame until the end.
// A first, untimed pass checks that both deliver the same PES payloads of
// the service's streams. Then the rounds alternate; the rate is MB of the
// buffer per second of wall time. Last, the process-vs-process figure:
// `ffmpeg -c copy -f null` on the buffer written to a file, against this
// program's own path in a child process.
//
// The producer never posts more chunks than "Demux_Task" can queue, and
// never more than the ring holds, so neither side drops a chunk; the drop
// count is checked.
#include "bench_rounds.h"
#include "push_demux_core.h"
#include "runtime/sm_task.h"
#include "stick/link/demux.h"
#include "stick/link/ts_chunk_ring.h"
#include "stick/link/ts_dispatch.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tavello::bench;
using tavello::filters::EsOutput;
using tavello::filters::EsUnit;
using tavello::filters::PushDemuxCore;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kChunk = TS_CHUNK_MAX_BYTES;
constexpr size_t kWantedBytes = 200u * 1000 * 1000;
// Chunks posted but not yet filtered; the queue holds 49.
constexpr uint64_t kMaxInFlight = 40;
// Chunks put but not yet taken by the graph. The ring holds 2999 for a
// graph that stalls; one that keeps up, as the graph does while it plays,
// holds a few, as many as "Demux_Task" may have queued.
constexpr uint64_t kMaxInRing = kMaxInFlight;

const std::string kCapture =
    std::string(TAVELLO_TESTDATA) + "/streams/tsduck-test/input/test-108.ts";
// "Rai 1": MPEG-2 video, three MPEG audio streams and teletext.
constexpr uint16_t kProgram = 3401;
constexpr uint16_t kPmtPid = 0x102;
constexpr uint16_t kTeletextPid = 0x240;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

uint64_t Fnv(uint64_t hash, const uint8_t *data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 0x100000001b3ull;
    }
    return hash;
}

// What one side delivered per PID: bytes, and, in the checked pass, a hash
// of each PES payload.
struct Delivered {
    std::map<uint16_t, uint64_t> bytes;
    std::map<uint16_t, std::vector<uint64_t>> units;
    void Add(uint16_t pid, const uint8_t *data, size_t size, bool check) {
        bytes[pid] += size;
        if (check) {
            units[pid].push_back(Fnv(0xcbf29ce484222325ull ^ size, data, size));
        }
    }
};

// ---- the project -------------------------------------------------------

std::atomic<uint64_t> g_sections{0};
std::atomic<uint64_t> g_teletextPes{0};

int CountSection(int32_t, const uint8_t *, uint32_t) {
    g_sections.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

int CountPes(int32_t, const uint8_t *, uint32_t) {
    g_teletextPes.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// The filters the receiver has open while the service plays.
void OpenServiceFilters() {
    struct Table {
        uint16_t pid;
        uint16_t word;
    };
    static const Table kTables[] = {{0x0000, 0xFF00}, {kPmtPid, 0xFF02}, {0x0011, 0xFF42},
                                    {0x0012, 0xFF4E}, {0x0014, 0xFF70},  {0x0014, 0xFF73}};
    for (const Table &table : kTables) {
        Demux_SectionFilterRequest request{table.pid, 1, 1, &table.word, CountSection};
        int32_t handle = DEMUX_INVALID_HANDLE;
        if (Filter_OpenSectionFilter(&request, &handle) != 0) {
            FailBench("cannot open a section filter");
        }
    }
    Demux_PesFilterRequest teletext{kTeletextPid, 0, CountPes};
    int32_t handle = DEMUX_INVALID_HANDLE;
    if (Filter_OpenPesFilter(&teletext, &handle) != 0) {
        FailBench("cannot open the teletext PES filter");
    }
}

TS_DispatchStats Stats() {
    TS_DispatchStats stats{};
    TS_GetDispatchStats(&stats);
    return stats;
}

// The graph's side: the push demultiplexer on what the source filter reads
// from the ring, the service's streams wanted as soon as its PMT lists them.
class GraphSide : public PushDemuxCore::Listener {
public:
    GraphSide(uint64_t chunks, bool check) : chunks_(chunks), check_(check), core_(*this) {}
    void Run() {
        std::vector<uint8_t> buffer(kChunk);
        while (taken_.load() < chunks_) {
            uint32_t length = 0;
            if (TsDataSourceRead(&length, buffer.data()) == 0 && length > 0) {
                core_.Feed(buffer.data(), length);
                taken_.fetch_add(1);
            }
        }
    }
    uint64_t Taken() const { return taken_.load(); }
    Delivered &Result() { return delivered_; }
    // The service's streams as the programme's PMT lists them.
    const std::set<uint16_t> &Pids() const { return pids_; }

private:
    void OnOutputAdded(const EsOutput &output) override {
        if (output.programNumber == kProgram) {
            core_.SetWanted(output.pid, true);
            pids_.insert(output.pid);
        }
    }
    void OnEsUnit(uint16_t pid, const EsUnit &unit) override {
        delivered_.Add(pid, unit.data, unit.size, check_);
    }

    const uint64_t chunks_;
    const bool check_;
    PushDemuxCore core_;
    std::atomic<uint64_t> taken_{0};
    Delivered delivered_;
    std::set<uint16_t> pids_;
};

// The streams the graph's demultiplexer lists for the service; libavformat
// is given the same ones.
std::set<uint16_t> g_servicePids;

void StartProject() {
    if (SM_Init() != 0) {
        FailBench("the runtime did not start");
    }
    TS_DispatchInit();
    DemuxTaskStart();
    OpenServiceFilters();
}

// One pass of the buffer through the project's path: its wall seconds.
double ProjectPass(const std::vector<uint8_t> &buffer, bool check, Delivered *delivered) {
    const uint64_t chunks = buffer.size() / kChunk;
    const TS_DispatchStats before = Stats();
    GraphSide graph(chunks, check);
    const Clock::time_point start = Clock::now();
    std::thread consumer([&] { graph.Run(); });
    for (uint64_t posted = 0; posted < chunks; ++posted) {
        // Waits for the consumers without burning a core: each chunk takes
        // them some 100 µs.
        while (posted - (Stats().demuxChunks - before.demuxChunks) >= kMaxInFlight ||
               posted - graph.Taken() >= kMaxInRing) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        TS_DispatchChunk(buffer.data() + posted * kChunk, kChunk);
    }
    while (Stats().demuxChunks + Stats().demuxDrops - before.demuxChunks - before.demuxDrops <
           chunks) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    consumer.join();
    const double seconds = SecondsSince(start);
    if (Stats().demuxDrops != before.demuxDrops) {
        FailBench("chunks were dropped for Demux_Task");
    }
    if (delivered != nullptr) {
        *delivered = std::move(graph.Result());
        g_servicePids = graph.Pids();
    }
    return seconds;
}

// ---- the baseline ------------------------------------------------------

struct Reader {
    const std::vector<uint8_t> *buffer;
    size_t position;
};

int ReadPacket(void *opaque, uint8_t *out, int size) {
    Reader &reader = *static_cast<Reader *>(opaque);
    const size_t left = reader.buffer->size() - reader.position;
    if (left == 0) {
        return AVERROR_EOF;
    }
    const size_t n = std::min(left, static_cast<size_t>(size));
    std::memcpy(out, reader.buffer->data() + reader.position, n);
    reader.position += n;
    return static_cast<int>(n);
}

// A stream of the service: its PID is one the programme's PMT lists, as
// the graph's demultiplexer read it.
bool ServiceStream(const AVFormatContext *context, unsigned streamIndex) {
    return g_servicePids.count(static_cast<uint16_t>(context->streams[streamIndex]->id)) != 0;
}

double BaselinePass(const std::vector<uint8_t> &buffer, bool check, Delivered *delivered) {
    const Clock::time_point start = Clock::now();
    Reader reader{&buffer, 0};
    constexpr int kIoBuffer = 64 * 1024;
    auto *ioBuffer = static_cast<uint8_t *>(av_malloc(kIoBuffer));
    AVIOContext *io =
        avio_alloc_context(ioBuffer, kIoBuffer, 0, &reader, ReadPacket, nullptr, nullptr);
    AVFormatContext *context = avformat_alloc_context();
    context->pb = io;
    context->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
    if (avformat_open_input(&context, nullptr, av_find_input_format("mpegts"), nullptr) != 0) {
        FailBench("libavformat cannot open the buffer");
    }
    Delivered result;
    AVPacket *packet = av_packet_alloc();
    unsigned classified = 0;
    for (;;) {
        const int read = av_read_frame(context, packet);
        // Streams come as the PMTs are read, also during a read.
        for (; classified < context->nb_streams; ++classified) {
            if (!ServiceStream(context, classified)) {
                context->streams[classified]->discard = AVDISCARD_ALL;
            }
        }
        if (read < 0) {
            break;
        }
        const AVStream *stream = context->streams[packet->stream_index];
        if (stream->discard != AVDISCARD_ALL) {
            result.Add(static_cast<uint16_t>(stream->id), packet->data,
                       static_cast<size_t>(packet->size), check);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    av_freep(&io->buffer);
    avio_context_free(&io);
    const double seconds = SecondsSince(start);
    if (delivered != nullptr) {
        *delivered = std::move(result);
    }
    return seconds;
}

// ---- the check ---------------------------------------------------------

// Compares the PES payloads per PID. libavformat reads ahead for the PMT
// and then starts again from the first byte, so it also hands out the
// payloads that came before the PMT, which a receiver never sees: those are
// left out. A payload that runs across a join of the repeated capture is
// broken on both sides, and each side delivers a different part of it; the
// last payload of the buffer, still open at the end, only libavformat hands
// out. Those are counted apart.
void CheckSamePes(const Delivered &project, const Delivered &baseline, size_t joins) {
    size_t same = 0;
    size_t differing = 0;
    std::string failed;
    std::printf("PES payloads of programme %u, project / libavformat:\n", kProgram);
    std::set<uint16_t> pids;
    for (const auto &entry : baseline.units) {
        pids.insert(entry.first);
    }
    for (uint16_t pid : pids) {
        const auto ours = project.units.find(pid);
        if (ours == project.units.end() || ours->second.empty()) {
            std::printf("  PID 0x%04x: none from the project\n", pid);
            failed += " " + std::to_string(pid);
            continue;
        }
        const std::vector<uint64_t> &a = ours->second;
        const std::vector<uint64_t> &all = baseline.units.at(pid);
        const auto first = std::find(all.begin(), all.end(), a.front());
        const std::vector<uint64_t> b(first, all.end());
        std::multiset<uint64_t> unmatched(b.begin(), b.end());
        size_t common = 0;
        for (uint64_t unit : a) {
            const auto found = unmatched.find(unit);
            if (found != unmatched.end()) {
                unmatched.erase(found);
                ++common;
            }
        }
        const size_t onlyOurs = a.size() - common;
        const size_t onlyTheirs = b.size() - common;
        std::printf("  PID 0x%04x: %zu / %zu payloads (%zu before the PMT left out), %zu the "
                    "same, %zu / %zu only on one side\n",
                    pid, a.size(), b.size(), all.size() - b.size(), common, onlyOurs, onlyTheirs);
        same += common;
        differing += std::max(onlyOurs, onlyTheirs);
        // Each join and the end may differ by a payload or two of the PID.
        if (common == 0 || std::max(onlyOurs, onlyTheirs) > 2 * (joins + 1)) {
            failed += " " + std::to_string(pid);
        }
    }
    std::printf("  %zu payloads the same, %zu differing at the %zu joins or the end\n", same,
                differing, joins);
    if (!failed.empty()) {
        FailBench("the two sides do not deliver the same PES payloads on PIDs" + failed);
    }
}

// ---- process against process -------------------------------------------

double FfmpegProcessSeconds(const std::string &file) {
    const std::string command = "ffmpeg -v quiet -i '" + file +
                                "' -map 0:p:" + std::to_string(kProgram) +
                                " -ignore_unknown -c copy -f null - < /dev/null";
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        return 0;
    }
    return SecondsSince(start);
}

// The project's path in a child process that starts the runtime, runs one
// pass and ends.
double ProjectProcessSeconds(const std::vector<uint8_t> &buffer) {
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        StartProject();
        ProjectPass(buffer, false, nullptr);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return 0;
    }
    return SecondsSince(start);
}

} // namespace

int main() {
    av_log_set_level(AV_LOG_QUIET);
    std::ifstream in(kCapture, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (file.size() < kChunk) {
        FailBench("capture missing: " + kCapture);
    }
    // Whole chunks of whole copies of the capture.
    const size_t copies = SmokeRun() ? 2 : (kWantedBytes + file.size() - 1) / file.size();
    std::vector<uint8_t> buffer;
    buffer.reserve(file.size() * copies);
    for (size_t i = 0; i < copies; ++i) {
        buffer.insert(buffer.end(), file.begin(), file.end());
    }
    buffer.resize(buffer.size() / kChunk * kChunk);
    const double megabytes = static_cast<double>(buffer.size()) / 1e6;
    std::printf("bench_tspath: %s x %zu = %.1f MB in %u-byte chunks, programme %u\n",
                kCapture.c_str(), copies, megabytes, kChunk, kProgram);

    // Process against process first, before this process starts any thread.
    char folder[] = "/tmp/bench_tspath_XXXXXX";
    std::vector<double> ffmpegProcess, projectProcess;
    if (mkdtemp(folder) == nullptr) {
        FailBench("no temporary folder");
    }
    const std::string bufferFile = std::string(folder) + "/buffer.ts";
    std::ofstream(bufferFile, std::ios::binary)
        .write(reinterpret_cast<const char *>(buffer.data()),
               static_cast<std::streamsize>(buffer.size()));
    const int processRounds = Rounds(5);
    for (int round = 0; round < processRounds; ++round) {
        const double ffmpeg = FfmpegProcessSeconds(bufferFile);
        if (ffmpeg <= 0) {
            FailBench("ffmpeg could not run: is it installed?");
        }
        ffmpegProcess.push_back(megabytes / ffmpeg);
        const double project = ProjectProcessSeconds(buffer);
        if (project <= 0) {
            FailBench("the project's path failed in its child process");
        }
        projectProcess.push_back(megabytes / project);
    }
    std::remove(bufferFile.c_str());
    rmdir(folder);

    StartProject();
    Delivered ours, theirs;
    ProjectPass(buffer, true, &ours);
    BaselinePass(buffer, true, &theirs);
    CheckSamePes(ours, theirs, copies - 1);
    g_sections = 0;
    g_teletextPes = 0;

    std::vector<double> baselineRate, projectRate;
    const int rounds = Rounds(5);
    for (int round = 0; round < rounds; ++round) {
        baselineRate.push_back(megabytes / BaselinePass(buffer, false, nullptr));
        projectRate.push_back(megabytes / ProjectPass(buffer, false, nullptr));
    }
    std::printf("sections delivered to the filters: %llu, teletext PES: %llu (%d rounds)\n",
                static_cast<unsigned long long>(g_sections.load()),
                static_cast<unsigned long long>(g_teletextPes.load()), rounds);
    if (g_sections.load() == 0) {
        FailBench("no section reached the filters");
    }
    RoundsTable table("TS path, " + std::to_string(static_cast<int>(megabytes)) +
                          " MB buffer, rate (higher is better)",
                      "MB/s", "baseline", "project");
    table.Add("in process: libavformat vs fan-out", baselineRate, projectRate, ">= 1.5");
    table.Add("process: ffmpeg -c copy vs project", ffmpegProcess, projectProcess, "");
    table.Print();
    return 0;
}
