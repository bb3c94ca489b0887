// The player's start with a saved list, against the receiver's own start,
// on the demo band: fresh processes of this program, the two kinds taking
// turns, each timed from its spawn.
//   (a) the program's start (StartPlayer and its event loop, offline) until
//       the first frame is presented to the render view's window; its
//       phases are the window built (StartPlayer returned), the stick's
//       answer to the update question, the saved list loaded into the play
//       lists, and that frame;
//   (b) Receiver_Start with a registration of nothing but event 7 (the
//       stick ready); at that event the saved list's file is loaded as the
//       receiver's load command loads it, request 8 hands a plain window
//       with a sink to the playback graph, and ZAPPER_CMD_SWITCH_AND_DECODE
//       switches to the same service, until that window's first frame.
// A first process makes the account's saved list: the first scan from the
// start screen, the list saved and played, the program shut down in order.
// Every later process starts in that account. Both medians, the phases of
// (a) and the ratio are printed.
#include "bench_child.h"
#include "bench_player.h"
#include "bench_rounds.h"
#include "rx_data_folder.h"

#include "kv_controller.h"
#include "kv_player.h"
#include "kv_player_manager.h"
#include "run_player.h"
#include "video_window_request.h"

#include "channel_file.h"
#include "graph/play_requests.h"
#include "receiver/receiver_startup.h"
#include "runtime/event.h"
#include "si/zapper.h"
#include "vendor_filters.h"
#include "video_sink.h"
#include "virtual_usb_backend.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tavello::bench;

constexpr int kStarts = 5;
constexpr int kStartWaitMs = 120000;
const char kAccountVariable[] = "TAVELLO_BENCH_ACCOUNT";
const char kServiceFile[] = "/start-service.key";
const char kListFile[] = "/start-list-folder.txt";
constexpr OAHWND kPlainWindow = 0x7000000005ull;

std::string Account() {
    const char *account = std::getenv(kAccountVariable);
    if (account == nullptr || *account == '\0') {
        FailBench("no account given to the child");
    }
    return account;
}

// A phase of a child: its name and the steady clock's count.
void Report(const char *phase, PlayerClock::time_point at) {
    char line[96];
    std::snprintf(line, sizeof(line), "%s %lld\n", phase,
                  static_cast<long long>(at.time_since_epoch().count()));
    ReportToParent(line);
}

// ---- the child that makes the saved list --------------------------------

int MakeSavedList(int &argc, char **argv) {
    StartBenchPlayer(argc, argv);
    ScanSaveAndPlay();
    const ServiceKey key = PlayListKey(PlayListCurrentRow());
    const std::string account = Account();
    std::ofstream(account + kServiceFile, std::ios::binary)
        .write(reinterpret_cast<const char *>(&key), sizeof(key));
    std::ofstream(account + kListFile)
        << KvPlayerManager::GetInstance()->GetCurrentChannelList().toStdString();
    StopPlayer();
    EndPlayerProcess(0);
}

// ---- (a): the program's start -------------------------------------------

int StartProgram(int &argc, char **argv) {
    StartBenchPlayer(argc, argv);
    Report("window built", PlayerClock::now());
    auto *controller = BenchWindow().findChild<KvController *>();
    // The stick's answer: its software stored (then the window asks for
    // the update parameters and, without them, chooses the page at once),
    // or its update answer.
    bool stickAnswered = false;
    const auto answered = [&stickAnswered] {
        if (!stickAnswered) {
            stickAnswered = true;
            Report("stick answered", PlayerClock::now());
        }
    };
    bool listLoaded = false;
    // Connected after the window's own slots, so each runs after them.
    QObject::connect(controller, &KvController::StickStoredSig, controller, answered);
    QObject::connect(controller, &KvController::StickUpdateAvailableSig, controller, answered);
    // For information: the module ready (the stick's status 7), which lets
    // the window switch once the list is loaded.
    bool moduleReady = false;
    QObject::connect(controller, &KvController::StickPullOutSig, controller,
                     [&moduleReady](uint status) {
                         if (!moduleReady && status == EVENT_STICK_READY) {
                             moduleReady = true;
                             Report("module ready", PlayerClock::now());
                         }
                     });
    QObject::connect(controller, &KvController::GetService, controller, [&listLoaded](int) {
        if (!listLoaded) {
            listLoaded = true;
            Report("list loaded", PlayerClock::now());
        }
    });
    if (!RunEventsUntil([] { return RenderFrames() > 0; }, kStartWaitMs)) {
        FailBench("no frame in the render view");
    }
    Report("first frame", FirstRenderFrame());
    std::_Exit(0);
}

// ---- (b): the receiver's own start --------------------------------------

class FirstFrameSink : public tavello::dshow::VideoSink {
public:
    void ClientSize(int *width, int *height) override {
        *width = 1280;
        *height = 720;
    }
    void Present(const tavello::dshow::VideoFrame &) override {
        PlayerClock::rep none = 0;
        first_.compare_exchange_strong(none, PlayerClock::now().time_since_epoch().count());
    }
    PlayerClock::rep First() const { return first_.load(); }

private:
    std::atomic<PlayerClock::rep> first_{0};
};

struct StickReady {
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;
};

StickReady &TheStickReady() {
    static auto *ready = new StickReady;
    return *ready;
}

void OnStickReady(uint32_t, uint32_t, void *, void *, uint32_t) {
    StickReady &stick = TheStickReady();
    std::lock_guard<std::mutex> lock(stick.mutex);
    stick.ready = true;
    stick.changed.notify_all();
}

void RegisterStickReady(void *) {
    EVENT_RegisterNotifyCallback(OnStickReady, nullptr, EVENT_MODULE_UI, EVENT_STICK_READY);
}

int StartReceiver() {
    const std::string account = Account();
    std::ifstream keyFile(account + kServiceFile, std::ios::binary);
    ServiceKey key{};
    std::string folder;
    if (!keyFile.read(reinterpret_cast<char *>(&key), sizeof(key)) ||
        !std::getline(std::ifstream(account + kListFile), folder) || folder.empty()) {
        FailBench("the saved list's service and folder are missing");
    }
    if (!tavello::rx::installDataFolder(account + "/receiver")) {
        FailBench("cannot create the receiver's data folder");
    }
    static auto *sink = new FirstFrameSink; // the renderer may present until the end
    if (std::string stickProblem; !tavello::vstick::registerVirtualUsbBackend(&stickProblem)) {
        FailBench(stickProblem);
    }
    DS_RegisterVendorFilters();
    tavello::dshow::RegisterVideoSink(kPlainWindow, sink);
    Receiver_Start(RegisterStickReady, nullptr, 0);
    StickReady &stick = TheStickReady();
    {
        std::unique_lock<std::mutex> lock(stick.mutex);
        if (!stick.changed.wait_for(lock, std::chrono::milliseconds(kStartWaitMs),
                                    [&stick] { return stick.ready; })) {
            FailBench("the stick did not get ready");
        }
    }
    Report("stick ready", PlayerClock::now());
    if (CHANNEL_LoadChosenServiceInfoFile(folder.c_str(), static_cast<uint32_t>(folder.size())) !=
        0) {
        FailBench("the saved list did not load: " + folder);
    }
    if (!PostVideoWindowRequest(DECODER_CHANGE_VIDEO_HWD, static_cast<WId>(kPlainWindow))) {
        FailBench("request 8 could not be posted");
    }
    ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key));
    const PlayerClock::time_point end =
        PlayerClock::now() + std::chrono::milliseconds(kStartWaitMs);
    while (sink->First() == 0) {
        if (PlayerClock::now() > end) {
            FailBench("no frame in the plain window");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Report("first frame", PlayerClock::time_point(PlayerClock::duration(sink->First())));
    std::_Exit(0);
}

// ---- the parent -----------------------------------------------------------

const char kProgram[] = "--program";
const char kReceiver[] = "--receiver";
const char kSavedList[] = "--saved-list";

// One child: its phases in ms from its spawn. Its standard error goes to a
// file of the account, shown when it fails.
std::map<std::string, double> RunChild(char *self, const char *kind) {
    PlayerClock::time_point spawned;
    const std::string text =
        RunChildOfThisProgram(self, kind, Account() + "/child.stderr", &spawned);
    std::map<std::string, double> phases;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.rfind(' ');
        if (space == std::string::npos) {
            continue;
        }
        const PlayerClock::time_point at(PlayerClock::duration(std::stoll(line.substr(space + 1))));
        phases[line.substr(0, space)] = MsBetween(spawned, at);
    }
    if (kind != std::string(kSavedList) && phases.count("first frame") == 0) {
        FailBench(std::string(kind) + ": no first frame reported");
    }
    return phases;
}

int Parent(char *self) {
    const std::string account = MakePlayerAccount();
    setenv(kAccountVariable, account.c_str(), 1);
    RunChild(self, kSavedList);
    const int starts = SmokeRun() ? 1 : kStarts;
    std::vector<std::map<std::string, double>> programs, receivers;
    for (int round = 0; round < starts; ++round) {
        if (round % 2 == 0) {
            programs.push_back(RunChild(self, kProgram));
            receivers.push_back(RunChild(self, kReceiver));
        } else {
            receivers.push_back(RunChild(self, kReceiver));
            programs.push_back(RunChild(self, kProgram));
        }
    }
    auto column = [](const std::vector<std::map<std::string, double>> &runs,
                     const std::string &phase) {
        std::vector<double> values;
        for (const auto &run : runs) {
            const auto found = run.find(phase);
            if (found != run.end()) {
                values.push_back(found->second);
            }
        }
        return values;
    };
    // Every child reported its first frame (RunChild checks it).
    const std::vector<double> program = column(programs, "first frame");
    const std::vector<double> receiver = column(receivers, "first frame");
    RoundsTable table("start with a saved list to the first frame, demo band", "ms",
                      "(b) Receiver_Start", "(a) the program");
    table.Add("process start to first frame", receiver, program, "median ratio <= 1.5");
    table.Print();
    std::printf("%d fresh processes of each kind, alternating\n", starts);
    std::printf("(a) phases, median ms from the process start:");
    for (const char *phase : {"main entered", "window built", "stick answered", "module ready",
                              "list loaded", "first frame"}) {
        const std::vector<double> seen = column(programs, phase);
        if (seen.empty()) {
            std::printf(" %s not seen;", phase);
        } else {
            std::printf(" %s %.0f;", phase, SpreadOf(seen).median);
        }
    }
    std::printf("\n(b) phases, median ms from the process start: main entered %.0f; stick ready "
                "%.0f; first frame %.0f\n",
                SpreadOf(column(receivers, "main entered")).median,
                SpreadOf(column(receivers, "stick ready")).median, SpreadOf(receiver).median);
    const double ratio = SpreadOf(program).median / SpreadOf(receiver).median;
    std::printf("medians: (a) %.0f ms, (b) %.0f ms, ratio (a)/(b) %.3f (goal <= 1.5)\n",
                SpreadOf(program).median, SpreadOf(receiver).median, ratio);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(account, ignored);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    if (kind == kProgram || kind == kReceiver) {
        Report("main entered", PlayerClock::now());
    }
    if (kind == kSavedList) {
        return MakeSavedList(argc, argv);
    }
    if (kind == kProgram) {
        return StartProgram(argc, argv);
    }
    if (kind == kReceiver) {
        return StartReceiver();
    }
    return Parent(argv[0]);
}
