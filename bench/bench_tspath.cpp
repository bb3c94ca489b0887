// Throughput of the TS path: a capture looped in memory in stick-sized
// chunks through the fan-out and "Demux_Task" with the filters a playing
// service has open, against ffmpeg copying the same file to nowhere.
//
// The rate counts only the bytes "Demux_Task" has filtered. The producer
// keeps the demultiplexer's queue from overflowing, so no chunk is dropped
// (the drop count is printed and must be 0); a consumer thread drains the
// chunk ring as the graph's source filter does.
#include "runtime/sm_task.h"
#include "stick/link/demux.h"
#include "stick/link/ts_chunk_ring.h"
#include "stick/link/ts_dispatch.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kChunk = 0xBC00;
constexpr int kLoops = 300;
// Chunks posted but not yet filtered; the queue holds 49.
constexpr uint64_t kMaxInFlight = 40;

const std::string kCapture =
    std::string(TAVELLO_TESTDATA) + "/streams/tsduck-test/input/test-108.ts";

std::atomic<uint64_t> g_sections{0};
std::atomic<uint64_t> g_pesPackets{0};
std::atomic<bool> g_stopConsumer{false};

int CountSection(int32_t, const uint8_t *, uint32_t) {
    g_sections.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

int CountPes(int32_t, const uint8_t *, uint32_t) {
    g_pesPackets.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void OpenFilters() {
    struct Table {
        uint16_t pid;
        uint16_t word;
    };
    static const Table kTables[] = {
        {0x0000, 0xFF00}, {0x0101, 0xFF02}, {0x0011, 0xFF42}, {0x0012, 0xFF4E}};
    for (const Table &table : kTables) {
        Demux_SectionFilterRequest request{table.pid, 1, 1, &table.word, CountSection};
        int32_t handle = DEMUX_INVALID_HANDLE;
        Filter_OpenSectionFilter(&request, &handle);
    }
    Demux_PesFilterRequest teletext{0x0240, 0, CountPes};
    int32_t handle = DEMUX_INVALID_HANDLE;
    Filter_OpenPesFilter(&teletext, &handle);
}

TS_DispatchStats Stats() {
    TS_DispatchStats stats{};
    TS_GetDispatchStats(&stats);
    return stats;
}

void DrainRing() {
    std::vector<uint8_t> buffer(kChunk);
    while (!g_stopConsumer.load()) {
        uint32_t length = 0;
        TsDataSourceRead(&length, buffer.data());
    }
}

// MB/s of the demultiplexer over kLoops passes of the file.
double DemuxRate(const std::vector<uint8_t> &file) {
    // The file as a circle: every chunk is a whole transfer, and the packet
    // grid holds because the file is whole packets.
    std::vector<uint8_t> circle(file);
    circle.insert(circle.end(), file.begin(), file.begin() + kChunk);
    uint64_t chunks = static_cast<uint64_t>(file.size()) * kLoops / kChunk;

    std::thread consumer(DrainRing);
    Clock::time_point start = Clock::now();
    for (uint64_t posted = 0; posted < chunks; ++posted) {
        while (posted - Stats().demuxChunks >= kMaxInFlight) {
            std::this_thread::yield();
        }
        TS_DispatchChunk(circle.data() + (posted * kChunk) % file.size(), kChunk);
    }
    while (Stats().demuxChunks + Stats().demuxDrops < chunks) {
        std::this_thread::yield();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    g_stopConsumer = true;
    TS_ChunkRingPut(circle.data(), kChunk); // wakes the consumer
    consumer.join();
    return Stats().demuxBytes / seconds / 1e6;
}

// Seconds of the second of two runs of ffmpeg with these arguments after
// the input; 0 when it fails.
double FfmpegSeconds(const std::string &arguments) {
    std::string command = "ffmpeg -v quiet -i '" + kCapture + "' " + arguments;
    double seconds = 0;
    for (int run = 0; run < 2; ++run) {
        Clock::time_point start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            return 0;
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds;
}

// MB/s of ffmpeg reading and copying every stream of the file. Debian's
// ffmpeg 5.1 refuses "-map 0" on this capture (data streams of unknown
// type, and an MP3 PID 0x243 without parameters that the null muxer cannot
// take), so those streams are left out when the plain command fails.
double FfmpegRate(size_t fileSize) {
    const char *commands[] = {"-map 0 -c copy -f null -",
                              "-map 0 -ignore_unknown -map -0:i:0x243 -c copy -f null -"};
    for (const char *arguments : commands) {
        double seconds = FfmpegSeconds(arguments);
        if (seconds > 0) {
            std::printf("ffmpeg timed with: %s\n", arguments);
            return fileSize / seconds / 1e6;
        }
    }
    return 0;
}

} // namespace

int main() {
    std::ifstream in(kCapture, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (file.size() < kChunk) {
        std::printf("bench_tspath: capture %s not found, nothing measured\n", kCapture.c_str());
        return 0;
    }
    SM_Init();
    TS_DispatchInit();
    DemuxTaskStart();
    OpenFilters();

    double demux = DemuxRate(file);
    double ffmpeg = FfmpegRate(file.size());
    std::printf("TS path (fan-out + Demux_Task): %.1f MB/s over %d loops of %s\n", demux, kLoops,
                kCapture.c_str());
    std::printf("chunks dropped for Demux_Task: %llu\n",
                static_cast<unsigned long long>(Stats().demuxDrops));
    std::printf("sections delivered: %llu, PES packets delivered: %llu\n",
                static_cast<unsigned long long>(g_sections.load()),
                static_cast<unsigned long long>(g_pesPackets.load()));
    if (ffmpeg <= 0) {
        std::printf("ffmpeg: could not run, no ratio\n");
        return 0;
    }
    std::printf("ffmpeg -c copy: %.1f MB/s\n", ffmpeg);
    std::printf("ratio: %.1f (goal >= 5)\n", demux / ffmpeg);
    return 0;
}
