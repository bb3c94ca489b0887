// Another program's window brought to the front lies over every window of
// the player, the MORE INFO panel and the programme strip among them: in
// the first window, after a drag by the title bar, maximised, and after
// full screen and back. On the desktop a click on it brings it up (or, where
// the player covers it, the window manager is asked to, as a task bar
// does), on the bare server the program raises it itself;
// the overlays shown while it lies over the player stay below it as well.
// Read from the server's stack and from the screenshot: the other window's
// colour over all of it.
#include "player_steps.h"
#include "real_run.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::TopLevel;

namespace {

constexpr uint32_t kOtherColour = 0xc03090;

// The player's windows that lie above the other window, by name.
std::string PlayerWindowsAbove(Scenario &scenario, unsigned long other) {
    const std::vector<TopLevel> windows = scenario.Windows();
    const auto at = std::find_if(windows.begin(), windows.end(),
                                 [&](const TopLevel &w) { return w.window == other; });
    std::string above;
    for (auto it = at; it != windows.end(); ++it) {
        if (it->pid == scenario.PlayerPid()) {
            above += (above.empty() ? "" : ", ") + it->name;
        }
    }
    return at == windows.end() ? "(the other window is not mapped)" : above;
}

// The other window over the player: above each of its windows in the
// stack and drawn whole on the screen.
void CheckOtherOnTop(Scenario &scenario, unsigned long other, const Rect &otherRect,
                     const std::string &mode) {
    std::string above;
    realrun::ScreenImage shot;
    const Rect visible = otherRect.Intersected(scenario.Screen()).Inset(2, 2);
    scenario.WaitFor(mode +
                         ": the other program's window over every window of the player "
                         "and drawn whole in " +
                         visible.Text(),
                     30, [&] {
                         above = PlayerWindowsAbove(scenario, other);
                         shot = scenario.Shot();
                         return above.empty() && shot.ColourShare(visible, kOtherColour) > 0.99;
                     });
    scenario.Save(shot, mode + "-other-window-on-top");
}

// The other window where it covers part of the MORE INFO panel's place
// (the bottom right of the window) and, while the window is not
// maximised, reaches out of it.
Rect OtherPlace(const Scenario &scenario, const Rect &W) {
    const Rect s = scenario.Screen();
    const int w = 360;
    const int h = 240;
    const int x = std::min(W.Right() - 260, s.Right() - w - 20);
    const int y = std::min(W.Bottom() - 160, s.Bottom() - h - 20);
    return {x, y, w, h};
}

// A drag by the title bar by (dx, dy); the window where it took it.
MainWindowLayout DragBy(Scenario &scenario, const MainWindowLayout &layout, int dx, int dy) {
    const Rect W = layout.Window();
    const int T = layout.TitleBarHeight();
    scenario.Drag(W.x + W.w / 6, W.y + 2 + T / 2, W.x + W.w / 6 + dx, W.y + 2 + T / 2 + dy);
    return realrun::WaitForWindow(
        scenario, false, T, "the window moved by the drag",
        [&](const Rect &r) { return r.x == W.x + dx && r.y == W.y + dy; });
}

// The other window brought up while the MORE INFO panel is open (after a
// drag of the window with the panel on it, when dragged).
void Round(Scenario &scenario, MainWindowLayout layout, unsigned long other,
           const std::string &mode, bool dragged = false) {
    Rect W = layout.Window();
    scenario.Step(mode + ": the other program's window at the player's bottom right");
    const Rect otherRect = scenario.PlaceOtherWindow(other, OtherPlace(scenario, W));

    scenario.Step(mode + ": the player in front, the MORE INFO panel open");
    // A click on the picture: the window manager brings the player up (on
    // the bare server nothing does; the other window stays over it).
    realrun::RestOnPicture(scenario, layout);
    scenario.Click(W.x + W.w / 3, W.y + W.h / 3);
    const TopLevel panel = realrun::OpenMediaInfo(scenario, layout);
    scenario.Save(scenario.Shot(), mode + "-panel-open");
    if (!scenario.Desktop()) {
        CheckOtherOnTop(scenario, other, otherRect, mode + "-shown-under");
    }
    if (dragged) {
        scenario.Step(mode + ": the window dragged with the panel open");
        layout = DragBy(scenario, layout, 60, 30);
        W = layout.Window();
        // The panel goes along (where exactly is hover_zones' business).
        scenario.WaitFor(mode + ": the panel moved along, right and down", 30, [&] {
            const std::optional<TopLevel> now = realrun::PlayerWindow(scenario, "MediaInfoView");
            return now && now->rect.x > panel.rect.x + 30 && now->rect.y > panel.rect.y + 15;
        });
    }

    scenario.Step(mode + ": the other program's window brought to the front");
    // On the desktop a click on the part of it that the player leaves
    // free; the window manager is asked when the player covers all of it.
    const int freeX = otherRect.Right() - 20;
    const int freeY = otherRect.Bottom() - 20;
    if (scenario.Desktop() && !W.Contains(freeX, freeY)) {
        scenario.Click(freeX, freeY);
    } else {
        scenario.RaiseOtherWindow(other);
    }
    CheckOtherOnTop(scenario, other, otherRect, mode);
    scenario.Check(realrun::PlayerWindow(scenario, "MediaInfoView").has_value(),
                   mode + ": the MORE INFO panel still open at " + panel.rect.Text());

    scenario.Step(mode + ": the panel closed by a click on the picture");
    scenario.Click(W.x + W.w / 3, W.y + W.h / 3);
    scenario.WaitFor(mode + ": the MORE INFO panel closed", 30,
                     [&] { return !realrun::PlayerWindow(scenario, "MediaInfoView"); });
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("under_other_windows", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    const int T = layout.TitleBarHeight();
    const unsigned long other =
        scenario.OpenOtherWindow(OtherPlace(scenario, layout.Window()), kOtherColour, "Other");
    Round(scenario, layout, other, "first-window");

    Round(scenario, layout, other, "dragged-with-panel", true);
    layout = realrun::WaitForLayout(scenario, 30);

    scenario.Step("move the window by its title bar");
    layout = DragBy(scenario, layout, -180, -90);
    Round(scenario, layout, other, "dragged");

    scenario.Step("maximise");
    const Rect maximise = layout.TitleButton(1);
    scenario.Click(maximise.CentreX(), maximise.CentreY());
    layout =
        realrun::WaitForWindow(scenario, false, T, "the window maximised to the screen's width",
                               [&](const Rect &r) { return r.w == scenario.Screen().w; });
    Round(scenario, layout, other, "maximised");

    scenario.Step("full screen by a double click, Escape back");
    const Rect M = layout.Window();
    scenario.DoubleClick(M.CentreX(), M.y + M.h / 2 - 40);
    scenario.WaitFor("the window in full screen", 30, [&] {
        const std::optional<TopLevel> main = scenario.MainWindow();
        return main && main->rect == scenario.Screen();
    });
    scenario.Key("Escape");
    layout = realrun::WaitForWindow(scenario, false, T, "full screen left for the maximised window",
                                    [&](const Rect &r) { return r.w == scenario.Screen().w; });
    Round(scenario, layout, other, "after-full-screen");
    return scenario.Finish();
}
