/*
 * Runs the player's window against a virtual stick and steers it through a first scan, the saving
 * of the list and playback. MakePlayerAccount comes first, since it sets the stick variable that
 * StartBenchPlayer reads; the scan steps follow in the order ScanSaveAndPlay shows. Each step runs
 * the event loop until a condition on the window or the frame count holds, and fails the benchmark
 * when time runs out. An observer records the render window's frames in atomics, which the frame
 * queries read.
 */
#include "bench_player.h"

#include "band_writer.h"
#include "bench_rounds.h"
#include "player_account.h"
#include "start_screen_pages.h"

#include "overlays/player/play_list.h"
#include "overlays/player/video_render_view.h"
#include "run_player.h"
#include "scan/save_channel_list_view.h"
#include "settings/setting_view.h"
#include "start/initial_view.h"

#include "channel_file.h"
#include "channel_list_index.h"
#include "kv_player_manager.h"
#include "play_list_mutex.h"
#include "usb_backend_choice.h"
#include "video_sink.h"
#include "virtual_usb_backend.h"

#include <QEventLoop>
#include <QFile>
#include <QHostInfo>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace tavello::bench {

namespace {

// Upper bounds only: a step of the stick or the receiver, and the scan.
constexpr int kStepWaitMs = 120000;
constexpr int kScanWaitMs = 600000;

// Stays 0 until the player has started, so frames of its window are not counted before then.
std::atomic<OAHWND> g_renderWindow{0};
// A duplicate of the original standard output, or -1 until StartBenchPlayer has set it aside.
int g_standardOutput = -1;
std::atomic<uint64_t> g_frames{0};
// Clock ticks since the clock's epoch; 0 stands for no frame yet.
std::atomic<PlayerClock::rep> g_firstFrame{0};
std::atomic<PlayerClock::rep> g_lastFrame{0};

void ObservePresentation(void *, OAHWND window, const dshow::VideoFrame &) {
    if (window != g_renderWindow.load()) {
        return;
    }
    const PlayerClock::rep now = PlayerClock::now().time_since_epoch().count();
    PlayerClock::rep none = 0;
    // The exchange succeeds only while the value is still 0, so later frames leave the first
    // frame's time alone.
    g_firstFrame.compare_exchange_strong(none, now);
    g_lastFrame.store(now);
    // The count is raised last, so a reader that sees a new count also finds that frame's times
    // stored.
    g_frames.fetch_add(1);
}

void Step(const char *step, const std::function<bool()> &condition, int timeoutMs) {
    if (!RunEventsUntil(condition, timeoutMs)) {
        FailBench(std::string("the player's step did not finish in time: ") + step);
    }
}

InitialView &StartScreen() {
    return *BenchWindow().findChild<InitialView *>();
}

PlayList &PlayListPanel() {
    return *BenchWindow().findChild<PlayList *>();
}

} // namespace

std::string MakePlayerAccount() {
    // mkdtemp writes the folder's final name over the X characters, so this has to be a writable
    // array.
    char pattern[] = "/tmp/tavello-bench-player-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        FailBench("cannot create a folder in /tmp");
    }
    const std::string account = pattern;
    test::UsePlayerAccount(account);
    std::filesystem::create_directory(account + "/band");
    std::string error;
    if (!demomux::WriteDemoBand({account + "/band", TAVELLO_DEMO_CACHE, std::time(nullptr)},
                                &error)) {
        FailBench("demo band not made: " + error);
    }
    // Names the stick file inside the new band folder for StartBenchPlayer, replacing any value
    // set before.
    setenv("TAVELLO_VIRTUAL_STICK", (account + "/band/stick.json").c_str(), 1);
    return account;
}

void StartBenchPlayer(int &argc, char **argv) {
    std::fflush(stdout);
    // The duplicate keeps the original output reachable once freopen has pointed stdout at
    // /dev/null; RestoreOutput copies it back.
    g_standardOutput = dup(STDOUT_FILENO);
    if (g_standardOutput < 0 || std::freopen("/dev/null", "w", stdout) == nullptr) {
        FailBench("cannot set the receiver's output aside");
    }
    // With neither an X display nor a chosen platform, Qt draws offscreen; a platform that is
    // already chosen is kept.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The stick is plugged in from the start, and it asks for a new
    // version as a real one does at every start (only a stick with an
    // image to offer asks), so that the start-page choice runs.
    std::string error;
    vstick::VirtualUsbBackend *backend =
        vstick::virtualUsbBackendFromFile(std::getenv("TAVELLO_VIRTUAL_STICK"), false, &error);
    if (backend == nullptr || backend->privateApp() == nullptr) {
        FailBench("the demo band's stick: " + error);
    }
    // The backend is installed and the stick plugged in before StartPlayer, so the player finds
    // both when it starts.
    usb::setBackend(backend);
    // TMPDIR has to be set by now, as the string is built straight from its value.
    const std::string image = std::string(std::getenv("TMPDIR")) + "/stick-image.bin";
    // The temporary stream closes at the end of this statement, so all 4096 bytes are in the file
    // before the upgrade that names this size is offered.
    std::ofstream(image, std::ios::binary) << std::string(4096, '\x5a');
    backend->privateApp()->offerUpgrade({image, 4096, 2});
    backend->device().plug();
    dshow::SetPresentationObserver(ObservePresentation, nullptr);
    KvPlayer::Options options;
    options.connectivityHost = QStringLiteral("localhost");
    // Answers each lookup with "host not found" at once, so this check does not depend on the
    // machine's network.
    options.resolveHost = [](const QString &) {
        QHostInfo offline;
        offline.setError(QHostInfo::HostNotFound);
        return offline;
    };
    // These are static because a Qt application needs its argc and argv for its whole life, which
    // goes on after this function returns. The option pair points the update address at this
    // machine.
    static char updateOption[] = "-ostrin_test_server";
    static char updateServer[] = "http://127.0.0.1:9";
    static char *programArgv[] = {argv[0], updateOption, updateServer, nullptr};
    static int programArgc = 3;
    static_cast<void>(argc);
    if (!StartPlayer(programArgc, programArgv, options, QStringLiteral(TAVELLO_APP_DIR))) {
        FailBench("the player did not start: another instance runs");
    }
    g_renderWindow = static_cast<OAHWND>(BenchWindow().findChild<VideoRenderView *>()->winId());
}

void RestoreOutput() {
    // Whatever is still buffered goes to /dev/null before the original output returns.
    std::fflush(stdout);
    if (g_standardOutput >= 0) {
        dup2(g_standardOutput, STDOUT_FILENO);
    }
}

// Valid only after StartBenchPlayer has succeeded, since the pointer is not checked.
KvPlayer &BenchWindow() {
    return *PlayerWindow();
}

uint64_t RenderFrames() {
    return g_frames.load();
}

// Before any frame this is the clock's epoch, so look at RenderFrames first.
PlayerClock::time_point FirstRenderFrame() {
    return PlayerClock::time_point(PlayerClock::duration(g_firstFrame.load()));
}

PlayerClock::time_point LastRenderFrame() {
    return PlayerClock::time_point(PlayerClock::duration(g_lastFrame.load()));
}

// Tests the condition at once and then about every millisecond from a nested event loop. It may
// run thousands of times, so it should be cheap and change nothing.
bool RunEventsUntil(const std::function<bool()> &condition, int timeoutMs) {
    if (condition()) {
        return true;
    }
    QEventLoop loop;
    bool held = false;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            held = true;
            loop.quit();
        }
    });
    check.start(1);
    // Tied to the loop, so a timeout that is left over after an early success goes away with it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return held;
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    // A precise timer aims at millisecond accuracy, where Qt's default coarse one may be off by 5
    // percent.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Keeps fractions, so 1500 microseconds give 1.5; the result is negative when the second time is
// the earlier one.
double MsBetween(PlayerClock::time_point from, PlayerClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void StartFirstScan(const std::function<void()> &beforeClick) {
    auto *settings = BenchWindow().findChild<SettingView *>();
    Step(
        "the stick's module ready", [settings] { return settings->CIMenuBt->isEnabled(); },
        kStepWaitMs);
    InitialView &start = StartScreen();
    start.SetMode(InitialView::kWelcomeSearch);
    // The slot is called by name and, with a direct connection, has run to its end before the next
    // line.
    QMetaObject::invokeMethod(&BenchWindow(), "ShowInitialView", Qt::DirectConnection);
    Step(
        "the start screen's welcome page", [&start] { return test::ShowsChannelSearch(start); },
        kStepWaitMs);
    // The hook runs once the welcome page is up, so a time taken in it leaves out the wait for the
    // module and the page.
    if (beforeClick) {
        beforeClick();
    }
    start.ChannelsearchButton->click();
    Step(
        "the scan's start", [&start] { return test::ScanRuns(start); }, kStepWaitMs);
}

void WaitForScanResult() {
    InitialView &start = StartScreen();
    Step(
        "the scan's result page", [&start] { return test::ScanResultReady(start); }, kScanWaitMs);
}

// Expects the scan's result page, so it follows WaitForScanResult.
void SaveFoundListAndPlay(const QString &listName) {
    InitialView &start = StartScreen();
    auto *box = start.findChild<SaveChannelListView *>();
    start.Search_SaveListButton->click();
    Step(
        "the save box", [box] { return box->ChannelListNameLineEdit->isVisible(); }, kStepWaitMs);
    box->ChannelListNameLineEdit->setText(listName);
    box->SaveChannelButton->click();
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    Step(
        "the saved list's file",
        [manager, &listName] {
            // The list counts as saved only when the index knows its name, the manager has made
            // its folder the current one and the channel file exists.
            const QString folder = GetChnanelListDataBase()->Value(listName);
            return !folder.isEmpty() && manager->GetCurrentChannelList() == folder &&
                   QFile::exists(folder + QStringLiteral(CHANNEL_FILE_NAME));
        },
        kStepWaitMs);
    // Frames may have been shown before, so only a count above this one proves that the load
    // brought a picture: with 120 here, the step waits for 121.
    const uint64_t framesBefore = RenderFrames();
    BenchWindow().LoadCurrentChannelList();
    Step(
        "the switch to the current service",
        [framesBefore] { return RenderFrames() > framesBefore; }, kStepWaitMs);
    QMetaObject::invokeMethod(&BenchWindow(), "HideInitialView", Qt::DirectConnection);
    Step(
        "the start screen hidden", [&start] { return !start.isVisible(); }, kStepWaitMs);
}

void ScanSaveAndPlay() {
    StartFirstScan();
    WaitForScanResult();
    SaveFoundListAndPlay(QStringLiteral("Demo band"));
}

int PlayListCount() {
    PlayListLock lock;
    return PlayListPanel().GetCount();
}

int PlayListCurrentRow() {
    // Qt gives -1 when no row is current.
    return PlayListPanel().listWidget->currentRow();
}

ServiceKey PlayListKey(int row) {
    PlayListLock lock;
    const dvb_service_t *record = PlayListPanel().GetServiceAt(static_cast<unsigned int>(row));
    if (record == nullptr) {
        FailBench("no play-list entry at row " + std::to_string(row));
    }
    // The key is copied out while the lock is still held, so it stays usable when the list changes
    // afterwards.
    return record->m_stService;
}

} // namespace tavello::bench
