#include "first_picture.h"

#include "bench_rounds.h"
#include "graph/graph_api.h"
#include "graph/play_requests.h"
#include "graph_watch.h"
#include "osal.h"
#include "ring_playout.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "stick/link/decoder_bridge.h"
#include "stick/link/ts_chunk_ring.h"
#include "vendor_filters.h"
#include "video_sink.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace tavello::bench {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr OAHWND kWindow = 0x7000000001ull;
// The zapper posts the start once the PAT and the PMT came by; the demo
// band repeats them every 100 ms.
constexpr milliseconds kTablesAfterLock{150};
constexpr milliseconds kLongestStart{10000};
constexpr milliseconds kLongestStop{3000};
// An upper bound only: the decoder task's start, which builds its graph.
constexpr milliseconds kLongestTaskStart{120000};
constexpr double kGoalAboveGopMs = 300;

// What happened after the request, in order.
enum Step { kTaken, kPinsFound, kRunning, kVideoIn, kDecoded, kPresented, kStepCount };
const char *const kStepNames[kStepCount] = {"request taken", "pins found",      "graph runs",
                                            "video data in", "picture decoded", "presented"};

// The graph's log lines that mark steps; the pins count as found at the
// last parsing wait of the discovery.
struct StepLine {
    Step step;
    const char *text;
    bool last;
};
const StepLine kStepLines[] = {
    {kTaken, "Decoder Receive DECODER_START_PLAY", false},
    {kPinsFound, "Find Demux Out Pins successfully!", true},
    {kRunning, "ConnectVideoDecoderFilter success!", false},
};

using StepTimes = std::array<double, kStepCount>; // ms after the request; < 0: not reached

// When each step of the start being measured was reached.
class StepClock {
public:
    void Arm() {
        std::lock_guard<std::mutex> lock(mutex_);
        request_ = Clock::now();
        times_.fill(-1);
    }
    void Mark(Step step, bool last = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (times_[step] < 0 || last) {
            times_[step] =
                std::chrono::duration<double, std::milli>(Clock::now() - request_).count();
        }
    }
    bool Reached(Step step) {
        std::lock_guard<std::mutex> lock(mutex_);
        return times_[step] >= 0;
    }
    StepTimes Times() {
        std::lock_guard<std::mutex> lock(mutex_);
        return times_;
    }

private:
    std::mutex mutex_;
    Clock::time_point request_;
    StepTimes times_{};
};

StepClock &Steps() {
    static StepClock steps;
    return steps;
}

void MarkStepLines(const char *text) {

    for (const StepLine &line : kStepLines) {
        if (std::strstr(text, line.text) != nullptr) {
            Steps().Mark(line.step, line.last);
        }
    }
}

// The window's sink: a TV-sized client area; notes the first picture.
class FirstPictureSink : public dshow::VideoSink {
public:
    void ClientSize(int *width, int *height) override {
        *width = 1280;
        *height = 720;
    }
    void Present(const dshow::VideoFrame &) override { Steps().Mark(kPresented); }
};

// The graph's tasks as the receiver starts them, the window posted as the
// main window does.
bool StartGraphTasks() {
    if (SM_Init() != 0) {
        return false;
    }
    OSAL_SetDebugPrintHook(&MarkStepLines);
    TsDataSourceSetHook(&TS_ChunkRingGet);
    DS_RegisterVendorFilters();
    if (PlayControlTaskStart(0) != 0 || DecoderPlayTaskStart() != 0) {
        return false;
    }
    void *copy = SM_Malloc(sizeof(kWindow));
    std::memcpy(copy, &kWindow, sizeof(kWindow));
    SM_TaskMsg msg{DECODER_CHANGE_VIDEO_HWD, copy, sizeof(kWindow)};
    return SM_SendQueueByTaskid(PlayControl_GetTaskId(), &msg) == 1;
}

// The packet the tuner finds the multiplex at for the start: the starts
// spread evenly over one GOP, so that the next key frame comes anywhere
// from at once to a whole GOP after the request.
size_t TunePoint(const StartTarget &target, int start, int starts) {
    return static_cast<size_t>(target.packetsPerSecond * target.gopSeconds * start / starts);
}

// One start: the decoder stopped, the tuner on the target's multiplex at
// packet `first`, the tables waited for, then the request. The steps
// reached, or nothing when no picture came.
bool MeasureStart(RingPlayout &playout, const StartTarget &target, size_t first, StepTimes *times) {
    DecoderPlay_PostStop(&target.streams);
    if (!WaitFor(DecodingStopped, kLongestStop)) {
        std::printf("  the decoder did not stop\n");
        return false;
    }
    playout.Tune(&target.multiplex, first, target.packetsPerSecond);
    std::this_thread::sleep_for(kTablesAfterLock);
    Steps().Arm();
    DecoderPlay_PostStart(&target.streams);
    bool presented = WaitFor(
        [] {
            if (!Steps().Reached(kVideoIn) && VideoDecoderSamples("In") > 0) {
                Steps().Mark(kVideoIn);
            }
            if (!Steps().Reached(kDecoded) && VideoDecoderSamples("Out") > 0) {
                Steps().Mark(kDecoded);
            }
            return Steps().Reached(kPresented);
        },
        kLongestStart);
    *times = Steps().Times();
    return presented;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void PrintTarget(const StartTarget &target, const std::vector<StepTimes> &starts, int failed) {
    const double gopMs = target.gopSeconds * 1000;
    std::printf("%s: GOP %.0f ms, %zu starts", target.name.c_str(), gopMs, starts.size());
    if (failed != 0) {
        std::printf(", %d without a picture within %lld s", failed,
                    static_cast<long long>(kLongestStart.count() / 1000));
    }
    std::printf("\n");
    if (starts.empty()) {
        return;
    }
    std::vector<double> presented;
    for (const StepTimes &times : starts) {
        presented.push_back(times[kPresented]);
    }
    const double worst = *std::max_element(presented.begin(), presented.end());
    std::printf("  request to first picture: min %.0f, median %.0f, max %.0f ms "
                "(goal <= GOP + %.0f = %.0f ms: %s)\n",
                *std::min_element(presented.begin(), presented.end()), Median(presented), worst,
                kGoalAboveGopMs, gopMs + kGoalAboveGopMs,
                worst <= gopMs + kGoalAboveGopMs && failed == 0 ? "met" : "missed");
    std::printf("  median ms after the request:");
    for (int step = 0; step < kStepCount; ++step) {
        std::vector<double> reached;
        for (const StepTimes &times : starts) {
            if (times[step] >= 0) {
                reached.push_back(times[step]);
            }
        }
        std::printf("%s %s %.0f", step == 0 ? "" : ",", kStepNames[step], Median(reached));
    }
    std::printf("\n");
}

} // namespace

void PrintStartToFirstPicture(const std::vector<StartTarget> &targets, int starts) {
    static FirstPictureSink sink; // registered until the process ends
    dshow::RegisterVideoSink(kWindow, &sink);
    if (!StartGraphTasks()) {
        std::printf("start to first picture: the graph's tasks did not start\n");
        return;
    }
    // The rounds begin once the decoder task has built its graph, however
    // long a loaded machine takes over it: the first start's stop is then
    // like every other one.
    if (!WaitFor(DecodingStopped, kLongestTaskStart)) {
        FailBench("start to first picture: the decoder task built no graph");
    }
    RingPlayout playout;
    std::vector<std::vector<StepTimes>> measured(targets.size());
    std::vector<int> failed(targets.size(), 0);
    for (int round = 0; round < starts; ++round) {
        for (size_t i = 0; i < targets.size(); ++i) {
            StepTimes times{};
            if (MeasureStart(playout, targets[i], TunePoint(targets[i], round, starts), &times)) {
                measured[i].push_back(times);
            } else {
                ++failed[i];
            }
        }
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        PrintTarget(targets[i], measured[i], failed[i]);
        if (measured[i].empty()) {
            FailBench(targets[i].name + ": no start presented a picture");
        }
    }
    DecoderPlay_PostStop(&targets.front().streams);
    WaitFor(DecodingStopped, kLongestStop);
}

} // namespace tavello::bench
