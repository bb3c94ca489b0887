/*
 * Runs a player program on a private X display and drives it as a user would, with XTEST input,
 * screenshots and polled waits. The constructor makes a temporary account folder, starts the X
 * server, the session bus, on the desktop pass openbox and xcompmgr, and last the sound device;
 * StartPlayer can then run the player in that account. WaitFor and Check are the scenario's gates:
 * they return when the condition holds and otherwise go to Fail, which reports, cleans up and
 * exits with 1. Process ids are kept as members where 0 means there is nothing to stop, so StopAll
 * can be called again without harm.
 */
#include "real_run.h"

#include "failure_account.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char **environ;

namespace realrun {
namespace {

// Gives the untyped connection pointer its Xlib type again; nothing is checked, so x must come
// from XOpenDisplay.
Display *X(void *x) {
    return static_cast<Display *>(x);
}

// Windows go away between a query and the next look at them.
int IgnoreXErrors(Display *, XErrorEvent *) {
    // Returning at all is the point: Xlib's default handler would end the whole scenario. The
    // value is ignored, and the failed call reports through its own result.
    return 0;
}

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A steady clock, so a change of the system time neither stretches nor cuts a deadline. Only
// differences between two calls mean anything.
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Makes each level of the path in turn: for "/a/b" first "/a", then "/a/b". The results of mkdir
// are ignored, so folders that exist are fine and a real failure shows only when something is
// written there.
void MakeFolder(const std::string &path, mode_t mode = 0755) {
    std::string partial;
    for (size_t at = 0; at != std::string::npos;) {
        at = path.find('/', at + 1);
        partial = path.substr(0, at);
        mkdir(partial.c_str(), mode);
    }
}

// Reads a line from fd within seconds (a server reporting its address).
std::string ReadLine(int fd, int seconds) {
    std::string line;
    const double end = Seconds() + seconds;
    while (Seconds() < end) {
        // Waits in slices of 200 ms so that the deadline is looked at again; a time-out or an
        // interrupted poll just goes round once more.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) {
            continue;
        }
        char c = 0;
        // The end of the pipe (the child has gone) or an error stops the wait at once. The caller
        // then gets what was read so far, which is empty when nothing came.
        if (read(fd, &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return line;
}

// Reads at most 1024 units of 32 bits, that is 4096 bytes. No value means the property is absent
// or the query failed; a property of another type than asked for comes back as an empty string.
std::optional<std::string> Property(Display *x, Window window, const char *name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1024, False, type, &actual,
                           &format, &count, &left, &data) != Success ||
        actual == None) {
        if (data != nullptr) {
            XFree(data);
        }
        return std::nullopt;
    }
    std::string value;
    if (data != nullptr) {
        // Counts the bytes of 8-bit text: 12 items of format 8 make 12 bytes. StartDesktop also
        // asks for a property of window type, but looks only at whether it is there.
        value.assign(reinterpret_cast<const char *>(data),
                     count * static_cast<unsigned>(format) / 8);
        XFree(data);
    }
    return value;
}

// Gives a pid only when the property is exactly one CARDINAL; a window that is gone or never set
// it gives none.
std::optional<pid_t> WindowPid(Display *x, Window window) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &actual, &format, &count, &left, &data) != Success ||
        actual != XA_CARDINAL || count != 1) {
        if (data != nullptr) {
            XFree(data);
        }
        return std::nullopt;
    }
    // Xlib hands items of format 32 over as longs, also where a long has 64 bits, so the data is
    // read as one.
    const auto pid = static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data));
    XFree(data);
    return pid;
}

// The client window of a child of the root: the child itself, or (under a
// window manager) the window in its frame that carries the client's pid.
Window ClientOf(Display *x, Window child, int depth = 0) {
    if (WindowPid(x, child)) {
        return child;
    }
    // The child of the root is depth 0, so windows down to three levels below it are asked for a
    // pid, and the search goes no deeper.
    if (depth >= 3) {
        return None;
    }
    Window root = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, child, &root, &parent, &children, &count)) {
        return None;
    }
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        found = ClientOf(x, children[i], depth + 1);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// A client window's title, empty when it has none.
std::string WindowName(Display *x, Window client) {
    // WM_NAME counts only when _NET_WM_NAME is absent; one that is there but empty is taken as the
    // title.
    return Property(x, client, "_NET_WM_NAME", XInternAtom(x, "UTF8_STRING", False))
        .value_or(Property(x, client, "WM_NAME", XA_STRING).value_or(""));
}

// A child ends with the scenario, however the scenario ends (a CTest
// time-out kills it).
void EndWithParent() {
    // The setting outlives the exec, so a call between fork and exec is enough. Linux ties it to
    // the thread that forked, so children belong to a thread that lives as long as the scenario.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

std::string PassName(bool desktop) {
    return desktop ? "desktop" : "bare";
}

// The words as execve takes them: pointers into the strings, then null.
std::vector<char *> NullEnded(const std::vector<std::string> &words) {
    // The pointers hold only while words lives unchanged. The const_cast merely suits the
    // signature of execve, which does not write to the strings.
    std::vector<char *> pointers;
    for (const std::string &word : words) {
        pointers.push_back(const_cast<char *>(word.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

Scenario::Scenario(const std::string &name, int argc, char **argv) : name_(name) {
    // Stops one short of the end because each option needs a value after it: a "--pass" in last
    // place is ignored. Any value but "bare" means the desktop pass, and a later "--pass"
    // overrides an earlier one.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--pass") == 0) {
            desktop_ = std::strcmp(argv[i + 1], "bare") != 0;
        }
    }
    // Set before anything can go wrong, because Fail prints the current step.
    step_ = "setting up";
    const std::string base = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    std::string pattern = base + "/realrun-" + name + "-" + PassName(desktop_) + ".XXXXXX";
    // mkdtemp writes the chosen name over the X's in pattern itself. Fail is not used yet, as it
    // would name a log and an account folder that are not there.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder in %s\n", base.c_str());
        std::exit(1);
    }
    folder_ = pattern;
    shots_ = std::string(TAVELLO_REALRUN_ARTIFACTS) + "/" + name + "-" + PassName(desktop_);
    MakeFolder(shots_);
    // Screenshots and output of an earlier run would mix with this run's.
    if (DIR *dir = opendir(shots_.c_str())) {
        while (dirent *entry = readdir(dir)) {
            const std::string file = entry->d_name;
            // The size test comes first: for a name shorter than four characters the start
            // position would wrap round and compare would throw.
            if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) {
                unlink((shots_ + "/" + file).c_str());
            }
        }
        closedir(dir);
    }
    // The player's output of each start in this run is added to one log.
    unlink((shots_ + "/player.log").c_str());
    // Written only when a failure finds the player still running, so a file left by an earlier run
    // would pass for this one's.
    unlink((shots_ + "/player-threads.txt").c_str());
    stickConfig_ = TAVELLO_DEMO_BAND_STICK;
    MakeFolder(Home());
    MakeFolder(folder_ + "/runtime", 0700);
    // The mode given to mkdir is cut by the umask; this sets exactly 0700, which the XDG rules ask
    // of a runtime folder.
    chmod((folder_ + "/runtime").c_str(), 0700);
    std::printf("real run %s, %s pass, in %s\n", name.c_str(), PassName(desktop_).c_str(),
                folder_.c_str());
    // The server and the bus come first because PlayerEnvironment, which StartDesktop uses as
    // well, needs the display's name and the bus address.
    StartServer();
    if (desktop_) {
        StartDesktop();
    }
    if (!sound_.Start(Home(), folder_)) {
        Fail("the account's sound device (a pipe in " + folder_ + ")");
    }
}

Scenario::~Scenario() {
    StopAll();
}

std::string Scenario::Home() const {
    return folder_ + "/home";
}

std::string Scenario::DataFolder() const {
    // No organisation or application name is set: the data folder is the
    // program's name below the account's data folder.
    const std::string path = Home() + "/.local/share/tavello-tv-player/";
    // The result is empty until the folder exists, so a caller can also use it to ask whether the
    // player has made it yet.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? path : std::string();
}

pid_t Scenario::Spawn(const std::vector<std::string> &command,
                      const std::vector<std::string> &environment, const std::string &log) {
    // Everything the child needs is made before the fork: the child of a
    // process with threads may not allocate.
    std::vector<char *> arguments = NullEnded(command);
    // execve does not search PATH, so the first word of command must be a path. A program that
    // cannot be run still gives the caller a pid and shows only later, as exit status 127.
    std::vector<char *> variables = NullEnded(environment);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        EndWithParent();
        // Appends, so several starts of the player in one run follow each other in the same log.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        execve(arguments[0], arguments.data(), variables.data());
        // The child is a copy of the scenario and must not run on into its code. _exit also skips
        // the exit handlers and leaves the copied stdio buffers unwritten.
        _exit(127);
    }
    return pid;
}

pid_t Scenario::SpawnReporting(const std::vector<std::string> &command, const std::string &log,
                               std::string *report, int seconds) {
    // The child writes to descriptor 3 (a pipe) once it serves.
    int pipe[2];
    // Both ends are closed on exec, so the program does not inherit them under their own numbers;
    // the copy made on descriptor 3 does not carry that flag and stays open for it.
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        return 0;
    }
    std::vector<char *> arguments = NullEnded(command);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        EndWithParent();
        dup2(pipe[1], 3);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        // Unlike Spawn, this searches PATH and passes on the scenario's own environment.
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    // The parent's copy of the writing end has to go before the read: with it open, a child that
    // dies early would leave ReadLine waiting out its full time instead of seeing the end of the
    // pipe.
    close(pipe[1]);
    *report = ReadLine(pipe[0], seconds);
    close(pipe[0]);
    return pid;
}

void Scenario::StartServer() {
    // Xvfb picks a free display number and reports it once it accepts
    // connections, so scenarios side by side never share a display.
    std::string number;
    // With -noreset the server keeps its state when its last client leaves. The depth of 24 gives
    // the pixels of eight bits a channel that Shot passes on.
    server_ = SpawnReporting(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-noreset", "-nolisten", "tcp"},
        shots_ + "/xvfb.log", &number, 60);
    if (number.empty()) {
        Fail("the X server to report its display (see " + shots_ + "/xvfb.log)");
    }
    display_ = ":" + number;
    // The handler holds for the whole process and is in place before the first window is looked
    // at.
    XSetErrorHandler(IgnoreXErrors);
    x_ = XOpenDisplay(display_.c_str());
    if (x_ == nullptr) {
        Fail("a connection to the X server " + display_);
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // Every mouse and key method sends its input through this extension, so its absence ends the
    // run here.
    if (!XTestQueryExtension(X(x_), &event, &error, &major, &minor)) {
        Fail("the XTEST extension on " + display_);
    }
    // Asked of the server instead of repeating the size above; Shot cuts every area to this
    // rectangle.
    screen_ = {0, 0, DisplayWidth(X(x_), DefaultScreen(X(x_))),
               DisplayHeight(X(x_), DefaultScreen(X(x_)))};

    // The account's session bus, as a desktop session has.
    bus_ = SpawnReporting({"dbus-daemon", "--session", "--nofork", "--print-address=3"},
                          shots_ + "/bus.log", &busAddress_, 30);
    if (busAddress_.empty()) {
        Fail("the session bus to report its address (see " + shots_ + "/bus.log)");
    }
}

// Each program is waited for until it has announced itself, so a player started afterwards finds
// both the window manager and the compositing manager at work.
void Scenario::StartDesktop() {
    std::vector<std::string> environment = PlayerEnvironment();
    windowManager_ = Spawn({"/usr/bin/openbox"}, environment, shots_ + "/openbox.log");
    Display *x = X(x_);
    WaitFor("openbox to manage the screen", 60, [&] {
        // A window manager that follows EWMH sets this property on the root window once it runs.
        return Property(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).has_value();
    });
    compositor_ = Spawn({"/usr/bin/xcompmgr"}, environment, shots_ + "/xcompmgr.log");
    // By the same convention the compositing manager of screen n owns the selection _NET_WM_CM_Sn;
    // the server here has screen 0.
    const Atom selection = XInternAtom(x, "_NET_WM_CM_S0", False);
    WaitFor("xcompmgr to take the compositing manager's selection", 60,
            [&] { return XGetSelectionOwner(x, selection) != None; });
}

std::vector<std::string> Scenario::PlayerEnvironment() const {
    // The caller's environment, as tools/run passes it on, in the fresh
    // account and on the scenario's display; nothing of a test's own.
    std::vector<std::string> environment;
    // Compared as prefixes: "HOME=" drops just that variable, while "XDG_" and "QTEST_" drop whole
    // families. Names that are not set again below, such as QT_QPA_PLATFORM, are simply absent for
    // the player.
    const char *const replaced[] = {"HOME=",
                                    "DISPLAY=",
                                    "XDG_",
                                    "DBUS_SESSION_BUS_ADDRESS=",
                                    "TAVELLO_VIRTUAL_STICK=",
                                    "QT_QPA_PLATFORM=",
                                    "QTEST_",
                                    "XAUTHORITY=",
                                    "WAYLAND_DISPLAY="};
    for (char **variable = environ; *variable != nullptr; ++variable) {
        bool keep = true;
        for (const char *prefix : replaced) {
            keep = keep && std::strncmp(*variable, prefix, std::strlen(prefix)) != 0;
        }
        if (keep) {
            environment.emplace_back(*variable);
        }
    }
    environment.push_back("HOME=" + Home());
    environment.push_back("XDG_CONFIG_HOME=" + Home() + "/.config");
    // DataFolder looks for the player's files below this same path, so the two must change
    // together.
    environment.push_back("XDG_DATA_HOME=" + Home() + "/.local/share");
    environment.push_back("XDG_CACHE_HOME=" + Home() + "/.cache");
    environment.push_back("XDG_STATE_HOME=" + Home() + "/.local/state");
    environment.push_back("XDG_RUNTIME_DIR=" + folder_ + "/runtime");
    environment.push_back("DISPLAY=" + display_);
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    environment.push_back("TAVELLO_VIRTUAL_STICK=" + stickConfig_);
    return environment;
}

void Scenario::StartPlayer() {
    // player_ returns to 0 only when the ended process is reaped, by PlayerRunning or StopAll. To
    // start again, let WaitForPlayerExit see the end first.
    if (player_ != 0) {
        Fail("a second start while the player runs (a fault of the scenario)");
    }
    playerStatus_.reset();
    player_ = Spawn({TAVELLO_PLAYER_PROGRAM}, PlayerEnvironment(), shots_ + "/player.log");
    std::printf("  player started (pid %d), its output in %s/player.log\n",
                static_cast<int>(player_), shots_.c_str());
}

// More than a question: the call that finds the player ended also reaps it, keeps its status and
// clears player_. Waiting for this pid elsewhere would lose the status.
bool Scenario::PlayerRunning() {
    if (player_ == 0) {
        return false;
    }
    int status = 0;
    if (waitpid(player_, &status, WNOHANG) == player_) {
        // A death by signal is counted as a shell does: signal 11 gives 128 + 11 = 139.
        playerStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        player_ = 0;
        return false;
    }
    return true;
}

// No value means the player still runs after the time given, or that none was ever started. The
// look after the loop catches an end during the last pause.
std::optional<int> Scenario::WaitForPlayerExit(int seconds) {
    const double end = Seconds() + seconds;
    while (PlayerRunning() && Seconds() < end) {
        Sleep(50);
    }
    if (PlayerRunning()) {
        return std::nullopt;
    }
    return playerStatus_;
}

// Keeps the order of XQueryTree, bottom to top, which the failure report relies on. Windows that
// vanish during the walk are left out.
std::vector<TopLevel> Scenario::Windows() const {
    Display *x = X(x_);
    std::vector<TopLevel> windows;
    Window root = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
        return windows;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes frame{};
        if (!XGetWindowAttributes(x, children[i], &frame) || frame.map_state != IsViewable) {
            continue;
        }
        const Window client = ClientOf(x, children[i]);
        XWindowAttributes attributes{};
        // The frame and the client are tested separately, as a window manager can show the one
        // without the other.
        if (client == None || !XGetWindowAttributes(x, client, &attributes) ||
            attributes.map_state != IsViewable) {
            continue;
        }
        TopLevel window;
        window.window = client;
        window.pid = WindowPid(x, client).value_or(0);
        int left = 0, top = 0;
        Window ignored = None;
        // The client's own position is relative to its frame, so its corner is translated to the
        // root's coordinates. The rectangle is thus the client's, without title bar and borders.
        XTranslateCoordinates(x, client, DefaultRootWindow(x), 0, 0, &left, &top, &ignored);
        window.rect = {left, top, attributes.width, attributes.height};
        window.name = WindowName(x, client);
        windows.push_back(window);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return windows;
}

unsigned long Scenario::OpenOtherWindow(const Rect &r, uint32_t colour, const std::string &name) {
    Display *x = X(x_);
    const Window window =
        XCreateSimpleWindow(x, DefaultRootWindow(x), r.x, r.y, static_cast<unsigned>(r.w),
                            static_cast<unsigned>(r.h), 0, 0, colour);
    XStoreName(x, window, name.c_str());
    // ClientOf recognises a window by its pid, so without this property Windows would not list it.
    // Being the scenario's pid, it also keeps the window out of PlayerWindows.
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(x, window, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
    XSizeHints hints{};
    // Marks place and size as chosen by the user, which window managers respect instead of placing
    // the window themselves.
    hints.flags = USPosition | USSize;
    hints.x = r.x;
    hints.y = r.y;
    hints.width = r.w;
    hints.height = r.h;
    XSetWMNormalHints(x, window, &hints);
    XMapRaised(x, window);
    XFlush(x);
    WaitFor("the window of another program (" + name + ") on the screen", 30, [&] {
        for (const TopLevel &shown : Windows()) {
            if (shown.window == window) {
                return true;
            }
        }
        return false;
    });
    return window;
}

Rect Scenario::PlaceOtherWindow(unsigned long window, const Rect &r) {
    Display *x = X(x_);
    XMoveResizeWindow(x, window, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    XFlush(x);
    // A window manager puts its frame's corner where the window asked to be.
    Rect placed;
    WaitFor("the other program's window at about " + r.Text(), 30, [&] {
        for (const TopLevel &shown : Windows()) {
            // The size must match exactly, the corner only within the room a frame takes: asked
            // for at y 100, a client at 124 below its title bar counts, one at 160 does not.
            if (shown.window == window && shown.rect.w == r.w && shown.rect.h == r.h &&
                std::abs(shown.rect.x - r.x) < 40 && std::abs(shown.rect.y - r.y) < 60) {
                placed = shown.rect;
                return true;
            }
        }
        return false;
    });
    return placed;
}

void Scenario::RaiseOtherWindow(unsigned long window) {
    Display *x = X(x_);
    // Under a window manager the request goes to the root window as a message, with the event mask
    // EWMH prescribes; the manager does the raising. Neither branch waits for the result.
    if (desktop_) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // asked for by the user (a task bar)
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, DefaultRootWindow(x), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(x, window);
    }
    XFlush(x);
}

std::vector<TopLevel> Scenario::PlayerWindows() const {
    std::vector<TopLevel> own;
    for (const TopLevel &window : Windows()) {
        // A window that lost its pid during the walk is listed with pid 0, so without the first
        // test it would count as the player's when none runs.
        if (player_ != 0 && window.pid == player_) {
            own.push_back(window);
        }
    }
    return own;
}

std::optional<TopLevel> Scenario::MainWindow() const {
    for (const TopLevel &window : PlayerWindows()) {
        // rfind with position 0 matches only at the start of the title, whatever version follows.
        if (window.name.rfind("Tavello TV Player (v", 0) == 0) {
            return window;
        }
    }
    return std::nullopt;
}

TopLevel Scenario::WaitForMainWindow(int seconds) {
    std::optional<TopLevel> found;
    WaitFor("the main window \"Tavello TV Player (v...)\" to be mapped", seconds, [&] {
        found = MainWindow();
        return found.has_value();
    });
    // WaitFor does not return on a time-out, so found holds a window here.
    return *found;
}

std::optional<std::pair<int, int>> Scenario::MinimumSize(unsigned long window) const {
    XSizeHints hints{};
    long supplied = 0;
    // No value when the window is gone, has no size hints, or has hints without a minimum size.
    if (!XGetWMNormalHints(X(x_), window, &hints, &supplied) || !(hints.flags & PMinSize)) {
        return std::nullopt;
    }
    return std::make_pair(hints.min_width, hints.min_height);
}

ScreenImage Scenario::Shot() const {
    return Shot(screen_);
}

ScreenImage Scenario::Shot(const Rect &area) const {
    // XGetImage refuses an area that reaches beyond the screen, so the area is cut first; one
    // wholly outside gives an empty image.
    const Rect part = area.Intersected(screen_);
    if (part.Empty()) {
        return ScreenImage(part, {});
    }
    Display *x = X(x_);
    XImage *image =
        XGetImage(x, DefaultRootWindow(x), part.x, part.y, static_cast<unsigned>(part.w),
                  static_cast<unsigned>(part.h), AllPlanes, ZPixmap);
    // Starts as zeros: when the server gives no image, the result is a black picture of the size
    // asked for.
    std::vector<uint32_t> pixels(static_cast<size_t>(part.w) * part.h);
    if (image != nullptr) {
        for (int y = 0; y < part.h; ++y) {
            for (int px = 0; px < part.w; ++px) {
                // Keeps the low 24 bits, so a pixel is 0xRRGGBB with nothing above it.
                pixels[static_cast<size_t>(y) * part.w + px] =
                    static_cast<uint32_t>(XGetPixel(image, px, y)) & 0xffffff;
            }
        }
        XDestroyImage(image);
    }
    return ScreenImage(part, std::move(pixels));
}

// The number runs through the whole scenario, so the files sort in the order they were taken. A
// failed write is only reported, since a missing picture should not hide the result of the test
// itself.
std::string Scenario::Save(const ScreenImage &image, const std::string &name) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d-", ++shotNumber_);
    const std::string path = shots_ + "/" + number + name + ".png";
    if (!image.SavePng(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return path;
}

void Scenario::MoveMouse(int x, int y) {
    XTestFakeMotionEvent(X(x_), -1, x, y, CurrentTime);
    XFlush(X(x_));
    // Gives the player time to take in the move, such as a hover, before the next event.
    Sleep(60);
}

void Scenario::Click(int x, int y, int button) {
    MoveMouse(x, y);
    // Looked up before the press, because the click may close the window or bring another over it.
    // PrintPlayerState names it after a failure.
    lastClick_ = {x, y, ClientAt(x, y)};
    XTestFakeButtonEvent(X(x_), static_cast<unsigned>(button), True, CurrentTime);
    XFlush(X(x_));
    Sleep(60);
    XTestFakeButtonEvent(X(x_), static_cast<unsigned>(button), False, CurrentTime);
    XFlush(X(x_));
    Sleep(60);
}

void Scenario::DoubleClick(int x, int y) {
    MoveMouse(x, y);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(X(x_), 1, True, CurrentTime);
        XTestFakeButtonEvent(X(x_), 1, False, CurrentTime);
        XFlush(X(x_));
        // Short enough for the second press to fall within usual double-click times.
        Sleep(40);
    }
}

void Scenario::Drag(int fromX, int fromY, int toX, int toY, int steps, int pauseMs) {
    MoveMouse(fromX, fromY);
    XTestFakeButtonEvent(X(x_), 1, True, CurrentTime);
    XFlush(X(x_));
    Sleep(100);
    // Begins at 1, as the pointer is already at the start, and ends exactly on the target: from
    // 100 to 200 in 3 steps gives 133, 166, 200.
    for (int i = 1; i <= steps; ++i) {
        XTestFakeMotionEvent(X(x_), -1, fromX + (toX - fromX) * i / steps,
                             fromY + (toY - fromY) * i / steps, CurrentTime);
        XFlush(X(x_));
        Sleep(pauseMs);
    }
    XTestFakeButtonEvent(X(x_), 1, False, CurrentTime);
    XFlush(X(x_));
    Sleep(100);
}

void Scenario::Wheel(int x, int y, int turns) {
    MoveMouse(x, y);
    // X reports the wheel as buttons, 4 for a turn up and 5 for a turn down; a positive count
    // turns up, and 0 only moves the mouse.
    const unsigned button = turns > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(turns); ++i) {
        XTestFakeButtonEvent(X(x_), button, True, CurrentTime);
        XTestFakeButtonEvent(X(x_), button, False, CurrentTime);
        XFlush(X(x_));
        Sleep(80);
    }
}

void Scenario::Key(const std::string &keysym, const std::vector<std::string> &modifiers) {
    Display *x = X(x_);
    auto code = [&](const std::string &name) {
        const KeySym sym = XStringToKeysym(name.c_str());
        // Finds the key, not the level on it: "A" gives the same key as "a", so a capital needs
        // "Shift_L" among the modifiers.
        const KeyCode key = sym == NoSymbol ? 0 : XKeysymToKeycode(x, sym);
        if (key == 0) {
            Fail("a key code for the key \"" + name + "\" (a fault of the scenario)");
        }
        return key;
    };
    for (const std::string &modifier : modifiers) {
        XTestFakeKeyEvent(x, code(modifier), True, CurrentTime);
    }
    XTestFakeKeyEvent(x, code(keysym), True, CurrentTime);
    XTestFakeKeyEvent(x, code(keysym), False, CurrentTime);
    // Released in the reverse order, so that the first modifier pressed is the last one let go.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
        XTestFakeKeyEvent(x, code(*it), False, CurrentTime);
    }
    XFlush(x);
    Sleep(80);
}

void Scenario::Settle(int milliseconds) {
    // Waits until the server has handled all requests sent so far, so the pause is counted from
    // then.
    XSync(X(x_), False);
    Sleep(milliseconds);
}

void Scenario::Step(const std::string &name) {
    step_ = name;
    std::printf("step: %s\n", name.c_str());
    // Flushed at once, so the log still names the step when a time-out kills the run.
    std::fflush(stdout);
}

void Scenario::WaitFor(const std::string &what, int seconds, const std::function<bool()> &done) {
    const double start = Seconds();
    const double end = start + seconds;
    for (;;) {
        // Asked before the clock is looked at, so the condition is tried at least once, even with
        // 0 seconds, and once more after the last pause. A slow condition is not cut short and can
        // overrun the limit.
        if (done()) {
            std::printf("  %s: after %.1f s\n", what.c_str(), Seconds() - start);
            return;
        }
        if (Seconds() >= end) {
            break;
        }
        Sleep(250);
    }
    Fail(what + ", within " + std::to_string(seconds) + " s");
}

// Returns only when ok holds, so code after it may rely on the condition, for instance by
// dereferencing an optional it tested.
void Scenario::Check(bool ok, const std::string &what) {
    if (!ok) {
        Fail(what);
    }
}

void Scenario::Fail(const std::string &what) {
    std::string shot = "(no screen)";
    // There is no picture to take before the server is connected.
    if (x_ != nullptr && !failed_) {
        shot = Save(Shot(), "failed");
    }
    // Set before StopAll, which then leaves the account folder in place for the path printed
    // below.
    failed_ = true;
    std::fprintf(stderr,
                 "FAILED %s (%s pass)\n  step: %s\n  waited for: %s\n  screenshot: %s\n"
                 "  player output: %s/player.log\n  account: %s\n",
                 name_.c_str(), PassName(desktop_).c_str(), step_.c_str(), what.c_str(),
                 shot.c_str(), shots_.c_str(), folder_.c_str());
    // Has to come before StopAll, which ends the player and closes the connection this report
    // asks.
    PrintPlayerState();
    std::fflush(stderr);
    StopAll();
    // exit does not run the destructor of a scenario on main's stack, which is why StopAll is
    // called explicitly above.
    std::exit(1);
}

// Ends a player that still runs and asks only that it goes within 30 s, not with which status. The
// 0 returned is meant as main's result.
int Scenario::Finish() {
    if (PlayerRunning()) {
        kill(player_, SIGTERM);
        if (!WaitForPlayerExit(30)) {
            Fail("the player to end on SIGTERM");
        }
    }
    StopAll();
    std::printf("PASSED %s (%s pass)\n", name_.c_str(), PassName(desktop_).c_str());
    return 0;
}

std::string Scenario::KeyboardFocus() const {
    Display *x = X(x_);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    if (focus == None) {
        return "none";
    }
    if (focus == PointerRoot) {
        return "the window under the pointer";
    }
    const std::vector<TopLevel> windows = Windows();
    // The focus may lie on a child of a top-level window.
    for (Window at = focus; at != None && at != DefaultRootWindow(x);) {
        // Compares the window with the known clients at each level, then climbs to its parent,
        // until one matches or the root is reached.
        for (const TopLevel &window : windows) {
            if (window.window == at) {
                return "\"" + window.name + "\"" + (window.pid == player_ ? " (the player's)" : "");
            }
        }
        Window root = None;
        Window parent = None;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x, at, &root, &parent, &children, &count)) {
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        at = parent;
    }
    return focus == DefaultRootWindow(x) ? "the root window" : "a window that is not mapped";
}

unsigned long Scenario::ClientAt(int x, int y) const {
    Display *display = X(x_);
    const Window root = DefaultRootWindow(display);
    int localX = 0;
    int localY = 0;
    Window child = None;
    // Translating from the root to the root leaves the point as it is; the call is made for child,
    // the root's child under that point. On the bare background it is None.
    if (!XTranslateCoordinates(display, root, root, x, y, &localX, &localY, &child) ||
        child == None) {
        return None;
    }
    return ClientOf(display, child);
}

void Scenario::PrintPlayerState() {
    if (x_ != nullptr) {
        std::string names;
        for (const TopLevel &window : PlayerWindows()) {
            names += (names.empty() ? "\"" : ", \"") + window.name + "\" " + window.rect.Text();
        }
        std::fprintf(stderr, "  keyboard focus: %s\n  the player's windows, bottom to top: %s\n",
                     KeyboardFocus().c_str(), names.empty() ? "none" : names.c_str());
        if (lastClick_) {
            const std::string on = lastClick_->client == None
                                       ? "no client's window"
                                       : "\"" + WindowName(X(x_), lastClick_->client) + "\"";
            std::fprintf(stderr, "  the last click: (%d, %d) on %s\n", lastClick_->x, lastClick_->y,
                         on.c_str());
        }
    }
    if (desktop_) {
        // A process that ended is reaped here and not stopped again.
        const auto state = [](pid_t *process) {
            // WNOHANG makes this a look, not a wait: it gives the pid back only when the process
            // has ended.
            if (*process != 0 && waitpid(*process, nullptr, WNOHANG) == *process) {
                *process = 0;
            }
            return *process != 0 ? "runs" : "has ended";
        };
        const char *const windowManager = state(&windowManager_);
        std::fprintf(stderr, "  openbox %s, xcompmgr %s\n", windowManager, state(&compositor_));
    }
    std::fprintf(stderr, "  the end of the player's output:\n");
    for (const std::string &line : LastLines(shots_ + "/player.log", 6)) {
        std::fprintf(stderr, "    %s\n", line.c_str());
    }
    // PlayerRunning also fetches the exit status printed next; -1 stands for none known, as when
    // no player was started.
    if (!PlayerRunning()) {
        std::fprintf(stderr, "  the player has ended (exit status %d)\n",
                     playerStatus_.value_or(-1));
        for (const std::string &line : FirstSanitizerReport(shots_ + "/player.log", 12)) {
            std::fprintf(stderr, "    %s\n", line.c_str());
        }
        return;
    }
    const std::string stacks = shots_ + "/player-threads.txt";
    // Needs a live process, hence only after the check above. The report shows at most 14 frames.
    const std::vector<std::string> frames = MainThreadFrames(player_, stacks);
    std::fprintf(stderr, "  the player's main thread (every thread in %s):\n", stacks.c_str());
    for (size_t i = 0; i < frames.size() && i < 14; ++i) {
        std::fprintf(stderr, "    %s\n", frames[i].c_str());
    }
}

// Stops things in the reverse order of their start, so the player ends while its display, bus and
// sound are still there.
void Scenario::StopAll() {
    if (player_ != 0 && PlayerRunning()) {
        kill(player_, SIGTERM);
        // A player that ignores SIGTERM for 20 s is killed, so the wait that follows comes to an
        // end.
        if (!WaitForPlayerExit(20)) {
            kill(player_, SIGKILL);
            waitpid(player_, nullptr, 0);
        }
        player_ = 0;
    }
    sound_.Stop();
    if (x_ != nullptr) {
        XCloseDisplay(X(x_));
        x_ = nullptr;
    }
    // The server goes last, after its clients. Each one is waited for without a limit, so none is
    // left behind as a zombie.
    for (pid_t *process : {&compositor_, &windowManager_, &bus_, &server_}) {
        if (*process != 0) {
            kill(*process, SIGTERM);
            waitpid(*process, nullptr, 0);
            *process = 0;
        }
    }
    // The folder stays after a failure, for a look at the account.
    if (!failed_ && !folder_.empty()) {
        const std::string command = "rm -rf '" + folder_ + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "cannot remove %s\n", folder_.c_str());
        }
        // Makes a later call, such as the destructor's after Finish, skip the removal.
        folder_.clear();
    }
}

} // namespace realrun
