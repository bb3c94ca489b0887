// The real-run driver: the built player started as a child process the way
// tools/run starts it (a fresh account, the demo band's virtual stick, the
// real clock, no test option), on an X server of its own with a window
// manager and a compositing manager (the desktop pass) or with neither (the
// bare pass). A scenario acts only through X input events and reads only
// what a user sees: screenshots, the windows' names, rectangles and
// stacking, and the files in the player's data folder.
//
// A scenario program takes "--pass desktop" or "--pass bare". Each step is
// named (Step); a wait that runs out, or a check that fails, prints the
// step, what it waited for and the screenshot taken at that moment, ends
// every process the scenario started, and exits with 1. Screenshots land in
// <build>/test-artifacts/real-run/<scenario>-<pass>/.
// See docs/decisions/0034-real-runs-by-x-input-and-ocr.md.
#ifndef TAVELLO_TESTS_REALRUN_REAL_RUN_H
#define TAVELLO_TESTS_REALRUN_REAL_RUN_H

#include "screen_image.h"
#include "sound_sink.h"

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace realrun {

// A mapped top-level window of a client: its name and its rectangle on the
// screen (without a window manager's frame).
struct TopLevel {
    unsigned long window = 0;
    std::string name;
    Rect rect;
    pid_t pid = 0;
};

class Scenario {
public:
    Scenario(const std::string &name, int argc, char **argv);
    ~Scenario();
    Scenario(const Scenario &) = delete;
    Scenario &operator=(const Scenario &) = delete;

    // Whether this is the pass with the window manager and the compositor.
    bool Desktop() const { return desktop_; }
    const Rect &Screen() const { return screen_; }

    // The scenario's own folder (removed at its end unless it failed), the
    // account's HOME in it, and the player's data folder (empty until the
    // player made it).
    const std::string &Folder() const { return folder_; }
    std::string Home() const;
    std::string DataFolder() const;
    // The stick configuration the next start names (the demo band's unless
    // a scenario wrote its own copy).
    void UseStickConfig(const std::string &path) { stickConfig_ = path; }
    const std::string &StickConfig() const { return stickConfig_; }

    // What the player played on the account's default sound device.
    const SoundSink &Sound() const { return sound_; }

    // Starts the player; it must not be running.
    void StartPlayer();
    bool PlayerRunning();
    pid_t PlayerPid() const { return player_; }
    // The player's exit status once it ended within seconds (a signal that
    // ended it counts as 128 + the signal), none when it still runs.
    std::optional<int> WaitForPlayerExit(int seconds);

    // The mapped top-level windows of every client, bottom to top.
    std::vector<TopLevel> Windows() const;
    // Those of the player, bottom to top.
    std::vector<TopLevel> PlayerWindows() const;
    // The player's main window (named "Tavello TV Player (v...)").
    std::optional<TopLevel> MainWindow() const;
    // The main window once it is mapped and exposed, within seconds.
    TopLevel WaitForMainWindow(int seconds);
    // The smallest width and height the window's program lets it take (its
    // size hints), none when it names none.
    std::optional<std::pair<int, int>> MinimumSize(unsigned long window) const;

    // Another program's window: a plain window of one colour, named name,
    // at r (with a window manager, r is the frame's inside). Its id.
    unsigned long OpenOtherWindow(const Rect &r, uint32_t colour, const std::string &name);
    // Moves it to about r (a window manager's frame may shift it); where
    // it then is.
    Rect PlaceOtherWindow(unsigned long window, const Rect &r);
    // Brings that window to the front as a user does: on the desktop the
    // window manager is asked to activate it (as a task bar does), on the
    // bare server the program raises it itself.
    void RaiseOtherWindow(unsigned long window);

    ScreenImage Shot() const;
    // Only the part of the screen in area: a quicker look where a scenario
    // watches one window that is on the screen for a short while.
    ScreenImage Shot(const Rect &area) const;
    // Saves the picture as <nn>-<name>.png in the scenario's screenshots
    // folder; returns the path.
    std::string Save(const ScreenImage &image, const std::string &name);

    void MoveMouse(int x, int y);
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    // A drag: the left button pressed at from, the mouse moved to to in
    // steps pauseMs apart (a fast mouse: many steps a millisecond apart),
    // the button released there.
    void Drag(int fromX, int fromY, int toX, int toY, int steps = 8, int pauseMs = 60);
    // Wheel turns: positive away from the user (up), negative down.
    void Wheel(int x, int y, int turns);
    // A key by its X keysym name ("Up", "Page_Down", "F11", "a"), with
    // modifiers held ("Control_L").
    void Key(const std::string &keysym, const std::vector<std::string> &modifiers = {});
    // Lets the player take the input in (the X server's queue flushed and a
    // short pause).
    void Settle(int milliseconds = 300);

    // Names the step that follows (printed).
    void Step(const std::string &name);
    // Polls done about four times a second until it holds; fails with what
    // after seconds.
    void WaitFor(const std::string &what, int seconds, const std::function<bool()> &done);
    // Fails unless ok.
    void Check(bool ok, const std::string &what);
    [[noreturn]] void Fail(const std::string &what);
    // Ends the scenario: the player is asked to close if it still runs.
    // The exit code of the scenario program.
    int Finish();

private:
    void StartServer();
    void StartDesktop();
    pid_t Spawn(const std::vector<std::string> &command,
                const std::vector<std::string> &environment, const std::string &log);
    // A server that reports its display or address on descriptor 3: its
    // process, the report in *report (empty when none came in seconds).
    pid_t SpawnReporting(const std::vector<std::string> &command, const std::string &log,
                         std::string *report, int seconds);
    std::vector<std::string> PlayerEnvironment() const;
    // The window that has the keyboard focus, by name.
    std::string KeyboardFocus() const;
    // The client window that takes a click at a screen point (the
    // windows' input shapes counted), None when no client's does.
    unsigned long ClientAt(int x, int y) const;
    // After a failure: the focus, the player's windows, the end of its
    // output and, while it runs, its main thread's stack.
    void PrintPlayerState();
    void StopAll();

    std::string name_;
    bool desktop_ = true;
    std::string folder_;
    std::string shots_;
    std::string stickConfig_;
    int shotNumber_ = 0;
    std::string step_;
    Rect screen_;
    std::string display_;
    std::string busAddress_;
    void *x_ = nullptr;
    pid_t server_ = 0;
    pid_t bus_ = 0;
    pid_t windowManager_ = 0;
    pid_t compositor_ = 0;
    pid_t player_ = 0;
    std::optional<int> playerStatus_;
    SoundSink sound_;
    bool failed_ = false;
    // Where the last click went, for the account of a failure.
    struct ClickPlace {
        int x;
        int y;
        unsigned long client;
    };
    std::optional<ClickPlace> lastClick_;
};

} // namespace realrun

#endif
