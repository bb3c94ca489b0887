#include "player_harness.h"
#include "loopback_host_lookup.h"

#include "clock_pump.h"
#include "picture_marks.h"
#include "player_account.h"
#include "run_player.h"
#include "start_screen_pages.h"
#include "wait_with_events.h"
#include "x_screen_windows.h"

#include "bgra_converter.h"

#include "channels_bt.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"
#include "overlays/player/video_render_view.h"
#include "scan/save_channel_list_view.h"
#include "settings/setting_view.h"
#include "start/initial_view.h"

#include "test_clock.h"

#include "channel_file.h"
#include "channel_list_index.h"
#include "kv_player_manager.h"
#include "video_sink.h"

#include "usb_backend_choice.h"
#include "virtual_usb_backend.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace tavello::test {

namespace {

const char *const kRunVariable = "TAVELLO_E2E_RUN";
const char *const kAccountVariable = "TAVELLO_E2E_ACCOUNT";

vstick::VirtualStickDevice *g_stick = nullptr;
vstick::VirtualUsbBackend *g_backend = nullptr;
std::atomic<bool> g_online{false};
int g_run = 0;
const ClockPump *g_pump = nullptr;

// Upper bounds only, for the sanitizer build on a loaded machine: a step of
// the stick or the receiver, and the whole scan of the band.
constexpr int kStepWaitMs = 120000;
constexpr int kScanWaitMs = 600000;

// Frames presented to each window, counted on the renderers' threads.
struct PresentedFrames {
    std::mutex mutex;
    std::map<OAHWND, uint64_t> counts;
};

PresentedFrames &Presented() {
    static auto *frames = new PresentedFrames;
    return *frames;
}

void CountPresentedFrame(void *, OAHWND window, const dshow::VideoFrame &) {
    PresentedFrames &frames = Presented();
    std::lock_guard<std::mutex> lock(frames.mutex);
    ++frames.counts[window];
}

// Waits for the condition; false, with the step named in the log, when it
// does not come true in time.
bool WaitForStep(const char *step, const std::function<bool()> &condition, int timeoutMs) {
    if (WaitWithEvents(step, condition, std::chrono::milliseconds(timeoutMs))) {
        return true;
    }
    qWarning("harness step did not finish (%llu ms of the receiver's clock): %s",
             static_cast<unsigned long long>(g_pump->MovedMs()), step);
    return false;
}

InitialView &StartScreen() {
    return *PlayerHarness::Window().findChild<InitialView *>();
}

// What a sanitizer prints when it finds a fault or a leak.
bool HoldsSanitizerReport(const std::string &errors) {
    return errors.find("Sanitizer") != std::string::npos ||
           errors.find("runtime error:") != std::string::npos;
}

std::string ReadAll(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs this program again as run `index` of the account; its standard
// error goes to a file of the account, which is then copied to ours.
// Empty when the run ended with 0 and printed no sanitizer report, else
// what went wrong.
std::string RunOnce(char **argv, const std::string &account, int index) {
    setenv(kRunVariable, std::to_string(index).c_str(), 1);
    const std::string errorsPath = account + "/run-" + std::to_string(index) + ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv(kRunVariable);
    if (spawned != 0) {
        return "cannot start the run: " + std::string(std::strerror(spawned));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string errors = ReadAll(errorsPath);
    std::fwrite(errors.data(), 1, errors.size(), stderr);
    if (!WIFEXITED(status)) {
        return "ended by signal " + std::to_string(WTERMSIG(status));
    }
    if (WEXITSTATUS(status) != 0) {
        return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    }
    if (HoldsSanitizerReport(errors)) {
        return "ended with 0, but with a sanitizer report";
    }
    return std::string();
}

// The parent: the account, one run per test object, the account removed.
int Launch(char **argv, int runs) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tavello-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string account = pattern;
    UsePlayerAccount(account);
    setenv(kAccountVariable, account.c_str(), 1);
    // The stick is the harness's, never one chosen by the environment.
    unsetenv("TAVELLO_VIRTUAL_STICK");

    int result = 0;
    for (int index = 0; index < runs; ++index) {
        const std::string failure = RunOnce(argv, account, index);
        if (!failure.empty()) {
            std::fprintf(stderr, "FAIL: run %d of the scenario %s\n", index, failure.c_str());
            result = 1;
            break;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(account, ignored);
    return result;
}

// One run: the program's start, the test functions, its shut-down and end.
int RunInside(int argc, char **argv, QObject &tests, const MainWindowTimings &timings) {
    // The receiver and the stick run on a test clock that the pump moves a
    // step at a time, each once the threads have handled the step before:
    // a starved process slows the receiver down instead of letting its
    // time-outs (a scan's wait for a table, say) overtake the stick's work.
    // The window's timers keep Qt's clock. The receiver's wall time starts
    // at ours: the demo band's guide begins today. Once the player runs,
    // both last until the process ends (EndPlayerProcess does not return).
    os::ScopedTestClock receiverClock(1000000, std::time(nullptr));
    const ClockPump pump(*receiverClock);
    g_pump = &pump;

    std::string error;
    vstick::VirtualUsbBackend *backend =
        vstick::virtualUsbBackendFromFile(TAVELLO_DEMO_BAND_STICK, false, &error);
    if (backend == nullptr) {
        std::fprintf(stderr, "the demo band's stick: %s\n", error.c_str());
        return 1;
    }
    usb::setBackend(backend);
    g_stick = &backend->device();
    g_backend = backend;
    dshow::SetPresentationObserver(CountPresentedFrame, nullptr);

    // The outside world stays on this machine: no name look-up, the update
    // description asked of a closed loopback port.
    KvPlayer::Options options;
    options.timings = timings;
    options.connectivityHost = QStringLiteral("localhost");
    options.resolveHost = tavello::test::LoopbackHostLookup(g_online);
    static char updateOption[] = "-ostrin_test_server";
    static char updateServer[] = "http://127.0.0.1:9";
    static char *programArgv[] = {argv[0], updateOption, updateServer, nullptr};
    static int programArgc = 3;
    // The files shipped with the program lie in the build's application
    // folder, not beside the scenario.
    if (!StartPlayer(programArgc, programArgv, options, QStringLiteral(TAVELLO_APP_DIR))) {
        std::fprintf(stderr, "the player did not start: another instance runs\n");
        return 1;
    }
    int result = 0;
    result = QTest::qExec(&tests, argc, argv);
    StopPlayer();
    dshow::SetPresentationObserver(nullptr, nullptr);
    EndPlayerProcess(result);
}

} // namespace

int RunPlayerScenario(int argc, char **argv, std::initializer_list<QObject *> runs,
                      const MainWindowTimings &timings) {
    const char *run = std::getenv(kRunVariable);
    if (run == nullptr) {
        return Launch(argv, static_cast<int>(runs.size()));
    }
    g_run = std::atoi(run);
    if (g_run < 0 || g_run >= static_cast<int>(runs.size())) {
        return 1;
    }
    return RunInside(argc, argv, *runs.begin()[g_run], timings);
}

MainWindowTimings TimingsWaitingForGetStarted() {
    MainWindowTimings timings;
    timings.welcomeMs = 3600000;
    return timings;
}

bool IsScenarioLauncher() {
    return std::getenv(kRunVariable) == nullptr;
}

KvPlayer &PlayerHarness::Window() {
    return *PlayerWindow();
}

KvController &PlayerHarness::Controller() {
    return *Window().findChild<KvController *>();
}

vstick::VirtualStickDevice &PlayerHarness::Stick() {
    return *g_stick;
}

vstick::PrivateApp &PlayerHarness::StickApp() {
    return *g_backend->privateApp();
}

void PlayerHarness::SetOnline(bool online) {
    g_online = online;
}

vstick::CiSessionModule &PlayerHarness::Module() {
    return *g_backend->module();
}

const vstick::ScriptedResources &PlayerHarness::ModuleScripts() {
    return g_backend->resources();
}

int PlayerHarness::Run() {
    return g_run;
}

QString PlayerHarness::DataFolder() {
    return KvPlayerManager::GetInstance()->GetDataPath();
}

QImage PlayerHarness::Screenshot(const QString &name) {
    // Pending paints reach the server first; the grab's request comes after
    // them on the same connection. (Exposure of a window just shown is the
    // caller's to wait for.)
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString path = QStringLiteral(TAVELLO_TEST_ARTIFACTS "/") + name;
    QDir().mkpath(QFileInfo(path).path());
    shot.save(path, "PNG");
    return shot;
}

} // namespace tavello::test

namespace tavello::test {

bool PlayerHarness::PlugStickAndWaitReady() {
    auto *settings = Window().findChild<SettingView *>();
    if (Stick().enumeration() == 0) {
        Stick().plug();
    }
    if (!WaitForStep(
            "the stick's module ready", [settings] { return settings->CIMenuBt->isEnabled(); },
            kStepWaitMs)) {
        return false;
    }
    // Once the stick has reported, the start screen leaves its loading page
    // by itself; a test that hides the start screen earlier would see it
    // come back.
    InitialView &start = StartScreen();
    return WaitForStep(
        "the start page chosen after the stick's reports",
        [&start] { return start.GetMode() != InitialView::kLoading; }, kStepWaitMs);
}

namespace {

// Whether a person's click at the widget's middle reaches it: the X server
// has the widget's window there (no other top-level over it, none of the
// window's shape cut out) and the window has the widget, or a child of it,
// at that point (no page or box over it).
bool TakesClicksAtItsMiddle(QWidget &widget) {
    const QWidget *hit = QApplication::widgetAt(widget.mapToGlobal(widget.rect().center()));
    return hit != nullptr && (hit == &widget || widget.isAncestorOf(hit));
}

std::string Describe(const QWidget *widget) {
    if (widget == nullptr) {
        return "nothing of this program";
    }
    return std::string(widget->metaObject()->className()) + " \"" +
           widget->objectName().toStdString() + "\"";
}

// Waits until the widget is shown, enabled and takes clicks at its middle;
// false, with what stood in the way logged, when it does not get there in
// time.
bool WaitOnTop(QWidget &widget, const std::string &step) {
    if (WaitForStep(
            step.c_str(),
            [&widget] {
                return widget.isVisible() && widget.isEnabled() && TakesClicksAtItsMiddle(widget);
            },
            kStepWaitMs)) {
        return true;
    }
    const QPoint middle = widget.mapToGlobal(widget.rect().center());
    qWarning("%s is %s, %s; at its middle (%d, %d) the screen has %s", Describe(&widget).c_str(),
             widget.isVisible() ? "shown" : "hidden", widget.isEnabled() ? "enabled" : "disabled",
             middle.x(), middle.y(), Describe(QApplication::widgetAt(middle)).c_str());
    return false;
}

} // namespace

bool PlayerHarness::Click(QWidget &widget) {
    if (!WaitOnTop(widget, Describe(&widget) + " shown, enabled and on top, to be clicked")) {
        return false;
    }
    QTest::mouseClick(&widget, Qt::LeftButton);
    return true;
}

bool PlayerHarness::ClickButton(QWidget &form, const char *objectName) {
    auto *widget = form.findChild<QWidget *>(QLatin1String(objectName));
    if (widget == nullptr) {
        qWarning("not clicked: %s has no widget \"%s\"", Describe(&form).c_str(), objectName);
        return false;
    }
    return Click(*widget);
}

bool PlayerHarness::StartFirstScan() {
    if (!PlugStickAndWaitReady()) {
        return false;
    }
    // The window chooses the welcome page itself once the stick has
    // reported, as on a user's first start.
    InitialView &start = StartScreen();
    if (!WaitForStep(
            "the start screen's welcome page", [&start] { return ShowsChannelSearch(start); },
            kStepWaitMs)) {
        return false;
    }
    if (!ClickButton(start, "ChannelsearchButton")) {
        return false;
    }
    return WaitForStep(
        "the scan's start", [&start] { return ScanRuns(start); }, kStepWaitMs);
}

bool PlayerHarness::WaitForScanResult() {
    InitialView &start = StartScreen();
    return WaitForStep(
        "the scan's result page", [&start] { return ScanResultReady(start); }, kScanWaitMs);
}

namespace {

// Frames presented to the render view after `before`, then the start
// screen hidden.
bool WaitForPlaybackPastTheStartScreen(uint64_t framesBefore) {
    InitialView &start = StartScreen();
    return WaitForStep(
               "frames presented to the render view",
               [framesBefore] { return PlayerHarness::FramesPresented() > framesBefore; },
               kStepWaitMs) &&
           WaitForStep(
               "the start screen hidden", [&start] { return !start.isVisible(); }, kStepWaitMs);
}

} // namespace

bool PlayerHarness::SaveFoundListAndPlay(const QString &listName) {
    InitialView &start = StartScreen();
    auto *box = start.findChild<SaveChannelListView *>();
    if (!ClickButton(start, "Search_SaveListButton")) {
        return false;
    }
    // The name typed into the box's field, over what it may hold.
    QLineEdit *name = box->ChannelListNameLineEdit;
    if (!Click(*name)) {
        return false;
    }
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, listName);
    if (name->text() != listName) {
        qWarning("the save box's field holds \"%s\" after typing", qPrintable(name->text()));
        return false;
    }
    if (!ClickButton(*box, "SaveChannelButton")) {
        return false;
    }
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    if (!WaitForStep(
            "the saved list's file",
            [manager, &listName] {
                const QString folder = GetChnanelListDataBase()->Value(listName);
                return !folder.isEmpty() && manager->GetCurrentChannelList() == folder &&
                       QFile::exists(folder + QStringLiteral(CHANNEL_FILE_NAME));
            },
            kStepWaitMs)) {
        return false;
    }
    const uint64_t framesBefore = FramesPresented();
    return ClickButton(start, "SearchStartButton") &&
           WaitForPlaybackPastTheStartScreen(framesBefore);
}

bool PlayerHarness::WaitForGetStartedPage() {
    if (!PlugStickAndWaitReady()) {
        return false;
    }
    InitialView &start = StartScreen();
    return WaitForStep(
        "the start screen's \"Get started\" page",
        [&start] {
            return start.isVisible() &&
                   start.GetMode() == static_cast<int>(InitialView::kWelcomeGetStarted) &&
                   start.welcomeStartButton->isVisible();
        },
        kStepWaitMs);
}

bool PlayerHarness::LoadCurrentListAndPlay() {
    if (!WaitForGetStartedPage()) {
        return false;
    }
    const uint64_t framesBefore = FramesPresented();
    return ClickButton(StartScreen(), "welcomeStartButton") &&
           WaitForPlaybackPastTheStartScreen(framesBefore);
}

bool PlayerHarness::LoadSavedListAndPlay(const QString &listName) {
    return StartFirstScan() && WaitForScanResult() && SaveFoundListAndPlay(listName);
}

namespace {

bool WaitShown(QWidget &view, const char *step) {
    return WaitForStep(
               step, [&view] { return view.isVisible(); }, kStepWaitMs) &&
           QTest::qWaitForWindowExposed(&view, kStepWaitMs);
}

} // namespace

bool PlayerHarness::OpenMainMenu() {
    KvPlayer &window = Window();
    // Menus left open (a page opened out of them has closed) are used as
    // they are: while they are shown, the left edge brings no channels
    // button.
    auto *mainMenu = window.findChild<MainMenu *>();
    if (mainMenu->isVisible()) {
        return WaitShown(*mainMenu, "the main menu left open");
    }
    QTest::mouseMove(&window, QPoint(4, window.height() / 2));
    auto *channels = window.findChild<ChannelsBt *>();
    if (!WaitShown(*channels, "the channels button at the window's left edge")) {
        return false;
    }
    // The pointer rests on the button only where the screen has it.
    auto *button = channels->findChild<QWidget *>(QStringLiteral("pushButton"));
    if (!WaitOnTop(*button, "the channels button on top at the window's left edge")) {
        return false;
    }
    QTest::mouseMove(button);
    auto *column = window.findChild<MainMenuButton *>();
    return WaitShown(*column, "the main-menu button beside the resting pointer") &&
           ClickButton(*column, "MainBt") && WaitShown(*mainMenu, "the main menu");
}

bool PlayerHarness::OpenSettingsMenu() {
    return OpenMainMenu() && ClickButton(*Window().findChild<MainMenu *>(), "SettigBt") &&
           WaitShown(*Window().findChild<SettingView *>(), "the settings menu");
}

bool PlayerHarness::CloseMenus() {
    KvPlayer &window = Window();
    auto *mainMenu = window.findChild<MainMenu *>();
    QTest::mouseClick(mainMenu, Qt::LeftButton, Qt::NoModifier, QPoint(8, mainMenu->height() - 8));
    auto *settings = window.findChild<SettingView *>();
    auto *channels = window.findChild<ChannelsBt *>();
    if (!WaitForStep(
            "the menus closed",
            [mainMenu, settings] { return !mainMenu->isVisible() && !settings->isVisible(); },
            kStepWaitMs)) {
        return false;
    }
    QTest::mouseMove(&window, QPoint(window.width() / 2, window.height() / 2));
    return WaitForStep(
        "the channels button gone with the pointer", [channels] { return !channels->isVisible(); },
        kStepWaitMs);
}

VideoRenderView &PlayerHarness::RenderView() {
    return *Window().findChild<VideoRenderView *>();
}

uint64_t PlayerHarness::FramesPresented() {
    return FramesPresentedTo(RenderView().winId());
}

uint64_t PlayerHarness::FramesPresentedTo(WId window) {
    PresentedFrames &frames = Presented();
    std::lock_guard<std::mutex> lock(frames.mutex);
    const auto entry = frames.counts.find(static_cast<OAHWND>(window));
    return entry == frames.counts.end() ? 0 : entry->second;
}

std::vector<std::string> PlayerHarness::WaitForPicture(const PictureMarks &marks,
                                                       const QString &shotName) {
    return WaitForPictureIn(RenderView(), marks, shotName);
}

namespace {

// The view's last drawing, saved in the screenshots' folder unless the name
// is empty.
void SaveViewDrawing(const QImage &picture, const QString &shotName) {
    if (!shotName.isEmpty() && !picture.isNull()) {
        const QString path = QStringLiteral(TAVELLO_TEST_ARTIFACTS "/") + shotName;
        QDir().mkpath(QFileInfo(path).path());
        picture.save(path, "PNG");
    }
}

} // namespace

std::vector<std::string> PlayerHarness::WaitForPictureIn(QWidget &view, const PictureMarks &marks,
                                                         const QString &shotName) {
    const WId window = view.winId();
    const uint64_t framesBefore = FramesPresentedTo(window);
    std::vector<std::string> problems{"no frame presented"};
    QImage picture;
    // The problems of the last look say what was missing when time ran out.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // A frame of the stream that plays now, drawn by the view.
            if (FramesPresentedTo(window) < framesBefore + 2) {
                return false;
            }
            picture = view.grab().toImage();
            // Checked on the picture's own place: the view has nearly the
            // picture's shape, so the bars beside it are a pixel or two.
            const filters::PictureRect place =
                filters::FitPicture(marks.width, marks.height, marks.sarNum, marks.sarDen,
                                    picture.width(), picture.height(), true);
            const QImage shown = picture.copy(QRect(place.x, place.y, place.width, place.height));
            if (marks.marks.empty()) {
                problems.clear();
                if (IsOneColour(shown, shown.rect())) {
                    problems.push_back("the picture is one colour");
                }
            } else {
                problems = PictureProblems(shown, marks);
            }
            return problems.empty();
        },
        kStepWaitMs));
    if (!problems.empty()) {
        problems.push_back("frames presented meanwhile: " +
                           std::to_string(FramesPresentedTo(window) - framesBefore));
    }
    SaveViewDrawing(picture, shotName);
    return problems;
}

std::vector<std::string> PlayerHarness::WaitForNoPictureIn(QWidget &view, const QString &shotName) {
    QImage picture;
    const bool none = QTest::qWaitFor(
        [&] {
            picture = view.grab().toImage();
            return IsOneColour(picture, picture.rect()) &&
                   QColor(picture.pixel(0, 0)) == QColor(Qt::black);
        },
        kStepWaitMs);
    SaveViewDrawing(picture, shotName);
    if (none) {
        return {};
    }
    return {"a picture is shown (frames presented since the start: " +
            std::to_string(FramesPresentedTo(view.winId())) + ")"};
}

} // namespace tavello::test
