// Playback CPU: the player's receiver and graph on the virtual stick playing
// one service into a window, against a plain FFmpeg player doing the same
// work in one process (ffmpeg_playback.h), for the demo band's HEVC and
// MPEG-2 services and test-108's HEVC and MPEG-2 programmes. Each side runs
// in a fresh process of this program, the two taking turns round after
// round; each plays until its first picture, settles for 2 s and is then
// measured for the playing time (60 s, or TAVELLO_BENCH_PLAYBACK_SECONDS):
// CPU seconds per second of video, peak RSS and the pictures decoded, which
// must agree within 12 % (or 3 pictures) between the two sides of a round,
// and presented (the player drops a picture that comes too late for its
// time, as under load). A smoke run plays the demo band's HEVC service for
// 1 s after half a second and does not compare the pictures.
//
// The window is 1280 x 720 on an X server: run it on one, for example
//   tests/support/on_virtual_display.sh build/release/bench/playback_cpu
// (a smoke run takes the offscreen platform it is given).
// TAVELLO_BENCH_PLAYBACK_COMPARE=<another build's playback_cpu> adds that
// build's player to every round, for a before-and-after in one run.
#include "bench_child.h"
#include "bench_rounds.h"
#include "bench_services.h"
#include "ffmpeg_playback.h"
#include "graph_watch.h"
#include "rx_commands.h"
#include "rx_controller.h"
#include "rx_data_folder.h"

#include "graph/graph_api.h"
#include "graph/play_requests.h"
#include "overlays/player/video_render_view.h"
#include "receiver/receiver_startup.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "si/zapper.h"
#include "vendor_filters.h"
#include "video_sink.h"
#include "virtual_usb_backend.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tavello::bench;
using Clock = std::chrono::steady_clock;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr int kSettleMs = 2000;
constexpr int kFirstPictureWaitMs = 30000;
// The looped test-108 is spliced every 1.25 s: after each splice the
// player's HEVC decoder starts afresh and skips the pictures that lean on
// the stream before it, which FFmpeg's decoder, not restarted at the same
// unit, still gives out: about 7 of 60.
constexpr double kFrameTolerance = 0.12;
constexpr double kFramesAlwaysTolerated = 3;
constexpr double kGoalCpuRatio = 1.1;
constexpr double kGoalRssAboveMb = 30;
const char kFolderVariable[] = "TAVELLO_BENCH_PLAYBACK_FOLDER";
const char kServicesFile[] = "/services.txt";

int PlayingSeconds() {
    if (const char *seconds = std::getenv("TAVELLO_BENCH_PLAYBACK_SECONDS")) {
        return std::max(1, std::atoi(seconds));
    }
    return SmokeRun() ? 1 : 60;
}

// A measured service and the virtual stick's configuration that carries it.
struct Service {
    BenchService service;
    std::string stickConfig;
};

std::string CaptureStickConfig(const std::string &folder, const BenchService &capture) {
    const std::string config = folder + "/capture-stick.json";
    std::ofstream(config) << "{\"multiplexes\": [{\"frequency_khz\": 490000, \"system\": \"T\", "
                             "\"bandwidth_mhz\": 8, \"plps\": [{\"id\": 0, \"profile\": 0, "
                             "\"ts\": \""
                          << capture.multiplex
                          << "\"}], \"strength\": 80, \"quality\": 70, \"bitrate\": "
                          << capture.packetsPerSecond * 188 * 8 << ", \"inject_time\": true}]}\n";
    return config;
}

// One service a line: name, multiplex, programme, packets per second and
// stick configuration, tab-separated.
void WriteServices(const std::string &folder, const std::vector<Service> &services) {
    std::ofstream file(folder + kServicesFile);
    for (const Service &entry : services) {
        file << entry.service.name << '\t' << entry.service.multiplex << '\t'
             << entry.service.program << '\t' << entry.service.packetsPerSecond << '\t'
             << entry.stickConfig << '\n';
    }
}

std::vector<Service> ReadServices(const std::string &folder) {
    std::vector<Service> services;
    std::ifstream file(folder + kServicesFile);
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> fields;
        std::stringstream stream(line);
        for (std::string field; std::getline(stream, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() == 5) {
            services.push_back({{fields[0], fields[1], static_cast<uint16_t>(std::stoul(fields[2])),
                                 static_cast<uint32_t>(std::stoul(fields[3]))},
                                fields[4]});
        }
    }
    return services;
}

// ---- what a child measures ------------------------------------------------

double Seconds(const timeval &time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Runs the GUI thread until the condition holds or the time is up.
bool RunEventsUntil(const std::function<bool()> &condition, int longestMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(longestMs);
    while (!condition()) {
        if (Clock::now() >= end) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// One timer for the whole stretch: the measuring wakes the GUI thread no
// more than the playing does.
void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits for the first picture, settles, measures, reports and ends the
// process (the receiver's tasks run until it ends).
[[noreturn]] void MeasureAndReport(const std::string &side,
                                   const std::function<uint64_t()> &presented,
                                   const std::function<uint64_t()> &decoded) {
    if (!RunEventsUntil([&] { return presented() > 0; }, kFirstPictureWaitMs)) {
        FailBench(side + ": no picture within " + std::to_string(kFirstPictureWaitMs / 1000) +
                  " s");
    }
    RunEventsFor(SmokeRun() ? kSettleMs / 4 : kSettleMs);
    const int seconds = PlayingSeconds();
    const uint64_t framesBefore = presented();
    const uint64_t decodedBefore = decoded();
    const double cpuBefore = ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    RunEventsFor(seconds * 1000);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const uint64_t frames = presented() - framesBefore;
    std::ostringstream report;
    report << "cpu " << cpu / wall << "\nframes " << frames << "\ndecoded "
           << decoded() - decodedBefore << "\nrss " << PeakRssMb() << '\n';
    ReportToParent(report.str());
    std::fflush(nullptr);
    _exit(0);
}

QApplication &Application() {
    static int argc = 1;
    static char name[] = "playback_cpu";
    static char *argv[] = {name, nullptr};
    static auto *application = new QApplication(argc, argv);
    if (!SmokeRun() && QGuiApplication::platformName() != "xcb") {
        FailBench("the window needs an X server: run on one (on_virtual_display.sh)");
    }
    return *application;
}

[[noreturn]] void PlayBaseline(const Service &entry) {
    Application();
    static auto *playback = new FfmpegPlayback(kWindowWidth, kWindowHeight);
    std::string error;
    if (!playback->Start(entry.service.multiplex, entry.service.packetsPerSecond,
                         entry.service.program, &error)) {
        FailBench("baseline: " + error);
    }
    const auto presented = [] { return playback->Presented(); };
    MeasureAndReport("baseline", presented, presented);
}

std::atomic<uint64_t> g_presented{0};

void CountPresented(void *, OAHWND, const tavello::dshow::VideoFrame &) {
    g_presented.fetch_add(1);
}

[[noreturn]] void PlayPlayer(const Service &entry, const std::string &folder) {
    const std::string data = folder + "/data-" + std::to_string(getpid());
    if (!tavello::rx::installDataFolder(data)) {
        FailBench("cannot create the data folder " + data);
    }
    setenv("TAVELLO_VIRTUAL_STICK", entry.stickConfig.c_str(), 1);
    Application();
    static auto *view = new VideoRenderView;
    view->resize(kWindowWidth, kWindowHeight);
    view->show();
    const auto window = static_cast<OAHWND>(view->winId());
    tavello::dshow::SetPresentationObserver(&CountPresented, nullptr);
    if (std::string stickProblem; !tavello::vstick::registerVirtualUsbBackend(&stickProblem)) {
        FailBench(stickProblem);
    }
    DS_RegisterVendorFilters();
    static tavello::rx::ConsoleController controller;
    Receiver_Start(tavello::rx::ConsoleController::registerCallbacks, &controller, 0);
    void *copy = SM_Malloc(sizeof(window));
    std::memcpy(copy, &window, sizeof(window));
    SM_TaskMsg message{DECODER_CHANGE_VIDEO_HWD, copy, sizeof(window)};
    if (SM_SendQueueByTaskid(PlayControl_GetTaskId(), &message) != 1) {
        FailBench("the window could not be posted to the play-control task");
    }
    tavello::rx::Commands commands(controller);
    if (!commands.waitForStick("start") ||
        commands.run("scan") != tavello::rx::Commands::Outcome::Done) {
        FailBench(entry.service.name + ": the scan failed");
    }
    bool found = false;
    for (const dvb_service_t &service : tavello::rx::listedServices()) {
        if (service.m_stService.m_dwServiceId == entry.service.program) {
            ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &service.m_stService,
                           sizeof(service.m_stService));
            found = true;
            break;
        }
    }
    if (!found) {
        FailBench("the scan did not find " + entry.service.name);
    }
    MeasureAndReport(
        "player", [] { return g_presented.load(); }, [] { return VideoDecoderSamples("Out"); });
}

[[noreturn]] void RunChild(const std::string &argument) {
    const char *folder = std::getenv(kFolderVariable);
    const size_t colon = argument.find(':');
    if (folder == nullptr || colon == std::string::npos) {
        FailBench("a child without its folder or service");
    }
    const std::vector<Service> services = ReadServices(folder);
    const size_t index = std::strtoul(argument.c_str() + colon + 1, nullptr, 10);
    if (index >= services.size()) {
        FailBench("no service " + argument);
    }
    if (argument.compare(0, colon, "player") == 0) {
        PlayPlayer(services[index], folder);
    }
    PlayBaseline(services[index]);
}

// ---- the parent -------------------------------------------------------------

struct Measured {
    double cpu = 0;
    double frames = 0;
    double decoded = 0;
    double rss = 0;
};

Measured Parse(const std::string &report) {
    Measured measured;
    std::stringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::stringstream fields(line);
        std::string key;
        fields >> key;
        double value = 0;
        fields >> value;
        (key == "cpu"       ? measured.cpu
         : key == "frames"  ? measured.frames
         : key == "decoded" ? measured.decoded
                            : measured.rss) = value;
    }
    return measured;
}

// TAVELLO_BENCH_PLAYBACK_COMPARE names another build's playback_cpu: its
// player takes its turn in every round too, and a second table sets this
// build's player against it.
const char *ComparedProgram() {
    const char *program = std::getenv("TAVELLO_BENCH_PLAYBACK_COMPARE");
    return program != nullptr && *program != '\0' ? program : nullptr;
}

void MeasureService(char *self, const std::string &folder, size_t index, const Service &entry) {
    constexpr int kSides = 3;
    std::vector<double> cpu[kSides], rss[kSides], frames[kSides], decoded[kSides];
    const char *sides[kSides] = {"baseline", "player", "player"};
    std::string compared = ComparedProgram() != nullptr ? ComparedProgram() : "";
    const int sideCount = compared.empty() ? 2 : 3;
    const int rounds = Rounds(5);
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < sideCount; ++turn) {
            const int side = (turn + round) % sideCount;
            const std::string argument = std::string(sides[side]) + ":" + std::to_string(index);
            char *program = side == 2 ? compared.data() : self;
            const Measured measured = Parse(
                RunChildOfThisProgram(program, argument.c_str(), folder + "/child-errors.txt"));
            cpu[side].push_back(measured.cpu);
            rss[side].push_back(measured.rss);
            frames[side].push_back(measured.frames);
            decoded[side].push_back(measured.decoded);
        }
        std::printf(
            "  round %d: pictures presented (decoded) baseline %.0f (%.0f), player %.0f (%.0f)",
            round + 1, frames[0].back(), decoded[0].back(), frames[1].back(), decoded[1].back());
        if (sideCount == 3) {
            std::printf(", compared build %.0f (%.0f)", frames[2].back(), decoded[2].back());
        }
        std::printf("\n");
        // A smoke run (sanitizers, a loaded machine) only checks that both
        // sides play.
        for (int side = 1; side < sideCount && !SmokeRun(); ++side) {
            const double apart = std::fabs(decoded[0].back() - decoded[side].back());
            if (apart > std::max(kFramesAlwaysTolerated, kFrameTolerance * decoded[0].back())) {
                FailBench(entry.service.name + ", round " + std::to_string(round + 1) + ": " +
                          std::to_string(decoded[0].back()) +
                          " pictures decoded by the baseline, " +
                          std::to_string(decoded[side].back()) + " by the player" +
                          (side == 2 ? " of the compared build" : ""));
            }
        }
    }
    const std::string what = entry.service.name + ", " + std::to_string(PlayingSeconds()) +
                             " s into a " + std::to_string(kWindowWidth) + "x" +
                             std::to_string(kWindowHeight) + " window, " + std::to_string(rounds) +
                             " rounds";
    // The player of each build against the baseline, then the two players.
    for (int side = 1; side < sideCount; ++side) {
        const std::string player = side == 1 ? "player" : "player of " + compared;
        RoundsTable table("playback CPU, " + what, "per round", "FFmpeg in one process", player);
        char goal[32];
        std::snprintf(goal, sizeof(goal), "<= %.1f", kGoalCpuRatio);
        table.Add("s CPU per s of video", cpu[0], cpu[side], goal);
        std::snprintf(goal, sizeof(goal), "base + %.0f MB", kGoalRssAboveMb);
        table.Add("peak RSS, MB", rss[0], rss[side], goal);
        table.Add("pictures decoded", decoded[0], decoded[side], "within 12 %");
        table.Add("pictures presented", frames[0], frames[side], "");
        table.Print();
        const double rssAbove = SpreadOf(rss[side]).median - SpreadOf(rss[0]).median;
        std::printf("  peak RSS: %s %+.1f MB against the baseline (median)\n", player.c_str(),
                    rssAbove);
    }
    if (sideCount == 3) {
        RoundsTable builds("this build's player against " + compared + "'s, " + what, "per round",
                           "compared build", "this build");
        builds.Add("s CPU per s of video", cpu[2], cpu[1]);
        builds.Add("pictures presented", frames[2], frames[1]);
        builds.Print();
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2) {
        RunChild(argv[1]);
    }
    char folderTemplate[] = "/tmp/playback_cpu_XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    if (folder == nullptr) {
        FailBench("no temporary folder");
    }
    std::string error;
    std::vector<Service> services;
    for (const BenchService &service : DemoServices(folder, &error)) {
        services.push_back({service, std::string(folder) + "/stick.json"});
    }
    if (!error.empty() || services.empty()) {
        FailBench("demo band not made: " + error);
    }
    const std::vector<BenchService> captured = CaptureServices();
    if (captured.empty()) {
        FailBench("captures missing below " TAVELLO_TESTDATA);
    }
    const std::string captureConfig = CaptureStickConfig(folder, captured.front());
    for (const BenchService &service : captured) {
        services.push_back({service, captureConfig});
    }
    WriteServices(folder, services);
    setenv(kFolderVariable, folder, 1);
    // TAVELLO_BENCH_PLAYBACK_ONLY=<n> measures the n-th service alone (from
    // 0); a smoke run plays the first alone.
    const char *only = std::getenv("TAVELLO_BENCH_PLAYBACK_ONLY");
    for (size_t index = 0; index < services.size(); ++index) {
        const bool wanted =
            only != nullptr ? std::strtoul(only, nullptr, 10) == index : !SmokeRun() || index == 0;
        if (!wanted) {
            continue;
        }
        MeasureService(argv[0], folder, index, services[index]);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
