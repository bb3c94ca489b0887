// The channel switch as the user sees it: from the zap command, sent with
// ZAPPER_SendMsg as the main window sends it, to the first frame of the new
// service presented in the window's video sink. It includes tuning and
// lock on the virtual stick, PAT and PMT reception, the CA PMT, the
// decoder start and the first decodable picture.
//
// Two bands, each in a child process of its own (the receiver runs until
// its process ends): the demo band, and test-108 played through the
// virtual stick. Each child starts the receiver as the player does, scans,
// and then switches through the band's TV services round after round, so
// that each switch follows another service, on the same multiplex or on
// another one (a retune). A row per service and kind of switch gives the
// key-to-picture time against the goal of one GOP + 300 ms, beside the
// stream's GOP, its PAT and PMT repetition and the stick's lock delay. Last,
// on the demo band, the receiver plays the HEVC service for 60 s beside
// ffmpeg decoding it in real time: CPU per second of video and peak RSS.
// A smoke run switches once to each of a few services of each band (see
// SmokeTargets), watches each picture a quarter as long and plays for 1 s.
#include "band_writer.h"
#include "bench_rounds.h"
#include "bench_services.h"
#include "demo_band.h"
#include "graph_watch.h"
#include "rx_commands.h"
#include "rx_controller.h"
#include "rx_data_folder.h"

#include "graph/graph_api.h"
#include "graph/play_requests.h"
#include "receiver/receiver_startup.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "si/zapper.h"
#include "streamkit/ts_reader.h"
#include "vendor_filters.h"
#include "video_sink.h"
#include "virtual_usb_backend.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tavello::bench;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr OAHWND kWindow = 0x7000000003ull;
constexpr milliseconds kLongestSwitch{15000};
constexpr milliseconds kWatchAfterPicture{700};
constexpr double kGoalAboveGopMs = 300;
// The capture as the playback tests play it through the virtual stick.
constexpr uint32_t kCaptureBitrate = 24000000;
const char kDemoBandName[] = "demo band";

// A TV service of the band, as the benchmark switches to it.
struct Target {
    std::string name;
    std::string file; // the transport stream of its multiplex
    uint16_t serviceId;
    uint32_t packetsPerSecond;
    bool hevc = false;
    double gopMs = 0;
    double patMs = 0;
    double pmtMs = 0;
    std::string cut{}; // the programme alone
};

// The window's sink: the time of each frame presented.
class WatchingSink : public tavello::dshow::VideoSink {
public:
    void ClientSize(int *width, int *height) override {
        *width = 1280;
        *height = 720;
    }
    void Present(const tavello::dshow::VideoFrame &) override {
        last_.store(Clock::now().time_since_epoch().count());
    }
    Clock::time_point Last() const { return Clock::time_point(Clock::duration(last_.load())); }

private:
    std::atomic<Clock::rep> last_{0};
};

// Never destroyed: a failed run exits while the renderer still presents.
WatchingSink &Sink() {
    static auto *sink = new WatchingSink;
    return *sink;
}

// Mean distance in ms between packets that start a section on the PID.
double RepetitionMs(const std::vector<uint8_t> &file, uint16_t pid, uint32_t packetsPerSecond) {
    size_t starts = 0;
    const size_t packets = file.size() / 188;
    for (size_t i = 0; i < packets; ++i) {
        const uint8_t *p = &file[i * 188];
        if (p[0] == 0x47 && (((p[1] & 0x1F) << 8) | p[2]) == pid && (p[1] & 0x40) != 0) {
            ++starts;
        }
    }
    return starts == 0 ? 0 : 1000.0 * packets / packetsPerSecond / starts;
}

uint16_t PmtPid(const std::vector<uint8_t> &file, uint16_t program) {
    for (size_t at = 0; at + 188 <= file.size(); at += 188) {
        const uint8_t *p = &file[at];
        if (p[0] != 0x47 || p[1] != 0x40 || p[2] != 0x00) {
            continue;
        }
        const uint8_t *section = p + 5 + p[4];
        const size_t length = ((section[1] & 0x0F) << 8) | section[2];
        for (size_t i = 8; i + 4 <= 3 + length - 4; i += 4) {
            if (((section[i] << 8) | section[i + 1]) == program) {
                return static_cast<uint16_t>(((section[i + 2] & 0x1F) << 8) | section[i + 3]);
            }
        }
    }
    return 0x1FFF;
}

void Measure(Target &target, const std::string &folder) {
    const std::vector<uint8_t> file = tavello::streamkit::ReadFileBytes(target.file);
    target.patMs = RepetitionMs(file, 0, target.packetsPerSecond);
    target.pmtMs = RepetitionMs(file, PmtPid(file, target.serviceId), target.packetsPerSecond);
    target.cut = folder + "/programme-" + std::to_string(target.serviceId) + ".ts";
    if (!CutProgram({target.name, target.file, target.serviceId, target.packetsPerSecond},
                    target.cut)) {
        FailBench(target.name + ": could not cut the programme (is ffmpeg installed?)");
    }
    target.gopMs = GopSeconds(target.cut) * 1000;
    if (target.gopMs <= 0) {
        FailBench(target.name + ": no GOP found (is ffprobe installed?)");
    }
}

// ---- the bands ---------------------------------------------------------

struct Band {
    std::string name;
    std::string config; // the virtual stick's configuration
    std::vector<Target> targets;
};

Band DemoBand(const std::string &folder) {
    std::string error;
    tavello::demomux::BandRequest request{folder, TAVELLO_DEMO_CACHE,
                                          static_cast<int64_t>(std::time(nullptr))};
    if (!tavello::demomux::WriteDemoBand(request, &error)) {
        FailBench("demo band not made: " + error);
    }
    Band band{kDemoBandName, folder + "/stick.json", {}};
    for (const auto &mux : tavello::demomux::TheDemoBand().multiplexes) {
        for (const auto &plp : mux.plps) {
            for (const auto &service : plp.services) {
                if (service.video != tavello::demomux::Video::None) {
                    band.targets.push_back({service.name,
                                            folder + "/" + tavello::demomux::TsFileName(mux, plp),
                                            service.serviceId, tavello::demomux::kPacketsPerSecond,
                                            service.video == tavello::demomux::Video::Hevc720p});
                }
            }
        }
    }
    return band;
}

Band CaptureBand(const std::string &folder) {
    const std::string capture =
        std::string(TAVELLO_TESTDATA) + "/streams/tsduck-test/input/test-108.ts";
    if (!std::filesystem::exists(capture)) {
        FailBench("capture missing: " + capture);
    }
    const std::string config = folder + "/stick.json";
    std::ofstream(config) << "{\"multiplexes\": [{\"frequency_khz\": 490000, \"system\": \"T\", "
                             "\"bandwidth_mhz\": 8, \"plps\": [{\"id\": 0, \"profile\": 0, "
                             "\"ts\": \""
                          << capture << "\"}], \"strength\": 80, \"quality\": 70, \"bitrate\": "
                          << kCaptureBitrate << ", \"inject_time\": true}]}\n";
    const uint32_t pps = kCaptureBitrate / (188 * 8);
    return {"test-108 through the virtual stick",
            config,
            {{"Rai 1 (MPEG-2 SD)", capture, 3401, pps, false},
             {"Rai 2 (MPEG-2 SD)", capture, 3402, pps, false},
             {"HEVC 720p (programme 3410)", capture, 3410, pps, true}}};
}

// A smoke run switches to the fewest of the band's services that still make
// each kind of switch and start each decoder: the first service, the first
// of the other kind of video, and a second one on the first's multiplex when
// neither of those is on it.
std::vector<Target> SmokeTargets(const std::vector<Target> &all) {
    const Target &first = all.front();
    const auto otherVideo = std::find_if(all.begin(), all.end(), [&first](const Target &target) {
        return target.hevc != first.hevc;
    });
    const bool otherOnFirstsMultiplex = otherVideo != all.end() && otherVideo->file == first.file;
    std::vector<Target> kept;
    bool secondOnMultiplex = otherOnFirstsMultiplex;
    for (auto target = all.begin(); target != all.end(); ++target) {
        const bool sameMultiplex = target != all.begin() && target->file == first.file;
        if (target == all.begin() || target == otherVideo ||
            (sameMultiplex && !secondOnMultiplex)) {
            secondOnMultiplex = secondOnMultiplex || sameMultiplex;
            kept.push_back(*target);
        }
    }
    return kept;
}

// ---- one band in its child process -------------------------------------

// The window handle, posted to the play-control task as the main window
// posts it.
bool PostWindow() {
    void *copy = SM_Malloc(sizeof(kWindow));
    std::memcpy(copy, &kWindow, sizeof(kWindow));
    SM_TaskMsg msg{DECODER_CHANGE_VIDEO_HWD, copy, sizeof(kWindow)};
    return SM_SendQueueByTaskid(PlayControl_GetTaskId(), &msg) == 1;
}

// Key to first picture of the service in ms; < 0 when none came.
double Switch(const ServiceKey &key, bool playing) {
    const GraphStopMark mark;
    const Clock::time_point start = Clock::now();
    ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key));
    // Frames of the service before may still come until its decoding stops.
    if (playing && !WaitFor([&mark] { return mark.StoppedSince(); }, kLongestSwitch)) {
        return -1;
    }
    const Clock::time_point stopped = Clock::now();
    if (!WaitFor([&] { return Sink().Last() > stopped; }, kLongestSwitch)) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(Sink().Last() - start).count();
}

struct Row {
    std::vector<double> goal, measured;
    int failed = 0;
};

double Seconds(const timeval &time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

struct Usage {
    double cpuSeconds;
    double peakRssMb;
};

Usage UsageOf(const rusage &usage) {
    return {Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

Usage OwnUsage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return UsageOf(usage);
}

// Runs the program and returns its own usage; fails the benchmark when it
// does not run to a good end.
Usage RunMeasured(const std::vector<std::string> &arguments) {
    std::vector<char *> argv;
    for (const std::string &argument : arguments) {
        argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    rusage usage{};
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        FailBench(arguments[0] + " could not run");
    }
    return UsageOf(usage);
}

// The receiver playing the service for a while, against ffmpeg decoding its
// programme in real time (`ffmpeg -re`, as a player without display does):
// CPU per second of video and peak RSS of each process.
void PrintPlaying(const Target &target, const ServiceKey &key, bool playing) {
    const int seconds = SmokeRun() ? 1 : 60;
    if (Switch(key, playing) < 0) {
        FailBench(target.name + ": no picture to play");
    }
    const Usage before = OwnUsage();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const Usage ours = OwnUsage();
    const Usage ffmpeg = RunMeasured({"ffmpeg", "-v", "quiet", "-re", "-stream_loop", "-1", "-i",
                                      target.cut, "-t", std::to_string(seconds), "-map", "0:v:0",
                                      "-map", "0:a:0?", "-f", "null", "-"});
    std::printf("playing %s for %d s: receiver %.3f s CPU per second of video, peak RSS %.0f MB; "
                "ffmpeg -re %.3f s CPU per second, peak RSS %.0f MB\n",
                target.name.c_str(), seconds, (ours.cpuSeconds - before.cpuSeconds) / seconds,
                ours.peakRssMb, ffmpeg.cpuSeconds / seconds, ffmpeg.peakRssMb);
}

int RunBand(Band band, const std::string &folder) {
    if (SmokeRun()) {
        band.targets = SmokeTargets(band.targets);
    }
    for (Target &target : band.targets) {
        Measure(target, folder);
    }
    const std::string data = folder + "/data";
    if (!tavello::rx::installDataFolder(data)) {
        FailBench("cannot create the data folder " + data);
    }
    // The receiver's traces and event lines go nowhere until the tables.
    std::fflush(stdout);
    const int report = dup(STDOUT_FILENO);
    if (report < 0 || std::freopen("/dev/null", "w", stdout) == nullptr) {
        FailBench("cannot set the receiver's output aside");
    }
    setenv("TAVELLO_VIRTUAL_STICK", band.config.c_str(), 1);
    if (std::string stickProblem; !tavello::vstick::registerVirtualUsbBackend(&stickProblem)) {
        FailBench(stickProblem);
    }
    DS_RegisterVendorFilters();
    tavello::dshow::RegisterVideoSink(kWindow, &Sink());
    static tavello::rx::ConsoleController controller;
    Receiver_Start(tavello::rx::ConsoleController::registerCallbacks, &controller, 0);
    if (!PostWindow()) {
        FailBench("the window could not be posted to the play-control task");
    }
    tavello::rx::Commands commands(controller);
    if (!commands.waitForStick("start") ||
        commands.run("scan") != tavello::rx::Commands::Outcome::Done) {
        FailBench(band.name + ": the scan failed");
    }
    std::map<uint16_t, ServiceKey> keys;
    for (const dvb_service_t &service : tavello::rx::listedServices()) {
        keys[service.m_stService.m_dwServiceId] = service.m_stService;
    }
    std::map<std::string, Row> rows;
    const int rounds = Rounds(5);
    bool playing = false;
    uint32_t frequency = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const Target &target : band.targets) {
            const auto found = keys.find(target.serviceId);
            if (found == keys.end()) {
                FailBench(band.name + ": the scan did not find " + target.name);
            }
            const ServiceKey &key = found->second;
            const bool retune = !playing || key.m_dwFrqn != frequency;
            Row &row = rows[target.name + (retune ? ", retune" : ", same multiplex")];
            const double ms = Switch(key, playing);
            if (ms < 0) {
                ++row.failed;
                playing = false;
                continue;
            }
            row.goal.push_back(target.gopMs + kGoalAboveGopMs);
            row.measured.push_back(ms);
            playing = true;
            frequency = key.m_dwFrqn;
            std::this_thread::sleep_for(SmokeRun() ? kWatchAfterPicture / 4 : kWatchAfterPicture);
        }
    }
    std::fflush(stdout);
    dup2(report, STDOUT_FILENO);
    for (const Target &target : band.targets) {
        if (target.hevc && band.name == kDemoBandName) {
            PrintPlaying(target, keys.at(target.serviceId), playing);
            break;
        }
    }
    std::printf("\n%s: the virtual stick locks without delay (no lock delay configured)\n",
                band.name.c_str());
    for (const Target &target : band.targets) {
        std::printf("  %s: GOP %.0f ms, PAT every %.0f ms, PMT every %.0f ms\n",
                    target.name.c_str(), target.gopMs, target.patMs, target.pmtMs);
    }
    RoundsTable table("channel switch, zap command to first frame presented, " + band.name, "ms",
                      "GOP + 300 ms", "key to picture");
    int failed = 0;
    for (const auto &[name, row] : rows) {
        if (row.failed != 0) {
            std::printf("  %s: %d switches without a picture within %lld s\n", name.c_str(),
                        row.failed, static_cast<long long>(kLongestSwitch.count() / 1000));
        }
        failed += row.failed;
        if (!row.measured.empty()) {
            table.Add(name, row.goal, row.measured, "median <= 1");
        }
    }
    table.Print();
    std::fflush(stdout);
    if (failed != 0) {
        FailBench(band.name + ": " + std::to_string(failed) + " switches brought no picture");
    }
    _exit(0);
}

} // namespace

int main() {
    char folderTemplate[] = "/tmp/channel_switch_XXXXXX";
    const char *folder = mkdtemp(folderTemplate);
    if (folder == nullptr) {
        FailBench("no temporary folder");
    }
    int status = 0;
    int part = 0;
    for (auto makeBand : {DemoBand, CaptureBand}) {
        const std::string bandFolder = std::string(folder) + "/band" + std::to_string(part++);
        std::filesystem::create_directories(bandFolder);
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            RunBand(makeBand(bandFolder), bandFolder);
        }
        int childStatus = 0;
        if (child < 0 || waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0) {
            status = 1;
        }
    }
    std::filesystem::remove_all(folder);
    return status;
}
