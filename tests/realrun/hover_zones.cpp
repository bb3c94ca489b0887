// The strips and menus that the mouse brings up over the picture, each where
// the main window's placement rules put it relative to the main window, and
// above it: the channels button at the left edge, the play list beside the
// main-menu button, the main menu in the left column, the programme strip at
// the bottom, the volume control at the right edge. Checked in the first
// window, after a move and after a resize, maximised, in full screen (which
// fills the screen) and back to the window; full screen entered from the
// window fills the screen too and Escape brings the window back.
#include "player_steps.h"
#include "real_run.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::TopLevel;

namespace {

// The overlay is at its rule's rectangle and stacked above the main window.
void CheckPlaced(Scenario &scenario, const TopLevel &overlay, const Rect &expected,
                 const std::string &what) {
    const std::vector<TopLevel> windows = scenario.PlayerWindows();
    const auto position = [&](unsigned long id) {
        return std::find_if(windows.begin(), windows.end(),
                            [&](const TopLevel &w) { return w.window == id; }) -
               windows.begin();
    };
    const std::optional<TopLevel> main = scenario.MainWindow();
    scenario.Check(overlay.rect == expected,
                   what + " at " + expected.Text() + " (it is at " + overlay.rect.Text() + ")");
    std::string stack;
    for (const TopLevel &window : windows) {
        stack += (stack.empty() ? "" : ", ") + window.name;
    }
    scenario.Check(main && position(overlay.window) > position(main->window),
                   what +
                       " stacked above the main window (the player's windows from the "
                       "bottom up: " +
                       stack + ")");
    std::printf("  %s at %s, above the main window\n", what.c_str(), overlay.rect.Text().c_str());
}

// Points in the hover zones and on the picture away from them.
int RelX(const Rect &w, int x) {
    return x < 0 ? w.x + w.w + x : w.x + x;
}

void CheckOverlays(Scenario &scenario, const MainWindowLayout &layout, const std::string &mode) {
    const Rect W = layout.Window();
    const int T = layout.TitleBarHeight();
    realrun::RestOnPicture(scenario, layout);

    scenario.Step(mode + ": channels button");
    scenario.MoveMouse(RelX(W, 40), W.y + W.h / 3);
    const TopLevel button =
        realrun::WaitForPlayerWindow(scenario, "ChannelsBt", "the channels button");
    const Rect B = button.rect;
    CheckPlaced(scenario, button, {W.x, W.y + (W.h - B.h - T) / 2, B.w, B.h}, "channels button");
    scenario.Save(scenario.Shot(), mode + "-channels-button");

    scenario.Step(mode + ": play list beside the main-menu button");
    scenario.MoveMouse(B.CentreX(), B.CentreY());
    const TopLevel playList = realrun::WaitForPlayerWindow(scenario, "PlayList", "the play list");
    const TopLevel menuButton =
        realrun::WaitForPlayerWindow(scenario, "MainMenuButton", "the main-menu button");
    const Rect column = layout.FullArea();
    CheckPlaced(scenario, menuButton, {column.x, column.y, menuButton.rect.w, column.h},
                "main-menu button");
    // The play list starts 2 px right of the button inside the column and
    // is as high as that button.
    scenario.Check(playList.rect.y == column.y && playList.rect.x > column.x &&
                       playList.rect.x <= column.x + menuButton.rect.w + 2,
                   "the play list at the main-menu button's top, right of its button (it is at " +
                       playList.rect.Text() + ")");
    CheckPlaced(scenario, playList, playList.rect, "play list");
    scenario.Save(scenario.Shot(), mode + "-play-list");

    scenario.Step(mode + ": main menu");
    // The main-menu button's button is at the column's top left, as wide
    // as the play list is away from it and as high as the play list.
    const int buttonWidth = playList.rect.x - column.x - 2;
    scenario.Click(column.x + buttonWidth / 2, column.y + playList.rect.h / 2);
    const TopLevel menu = realrun::WaitForPlayerWindow(scenario, "MainMenu", "the main menu");
    CheckPlaced(scenario, menu, {column.x, column.y, menu.rect.w, column.h}, "main menu");
    scenario.Save(scenario.Shot(), mode + "-main-menu");
    // A click on the picture closes the menus.
    scenario.Click(RelX(W, -300), W.y + W.h / 2);
    realrun::RestOnPicture(scenario, layout);

    scenario.Step(mode + ": programme strip");
    // Off the strip's middle: resting on its "more information" button
    // there opens the media information in its place.
    scenario.MoveMouse(W.x + 260, W.Bottom() - 60);
    const TopLevel strip =
        realrun::WaitForPlayerWindow(scenario, "ProgressView", "the programme strip");
    const Rect S = strip.rect;
    CheckPlaced(scenario, strip, {W.x + (W.w - S.w) / 2, W.Bottom() - S.h - 2, S.w, S.h},
                "programme strip");
    scenario.Save(scenario.Shot(), mode + "-programme-strip");
    realrun::RestOnPicture(scenario, layout);

    scenario.Step(mode + ": volume control");
    scenario.MoveMouse(RelX(W, -40), W.y + W.h / 2 + T / 2);
    const TopLevel volume =
        realrun::WaitForPlayerWindow(scenario, "VioceContralBt", "the volume control");
    const Rect V = volume.rect;
    CheckPlaced(scenario, volume, {W.Right() - V.w - 2, W.y + (W.h - V.h - T) / 2 + T, V.w, V.h},
                "volume control");
    scenario.Save(scenario.Shot(), mode + "-volume");
    realrun::RestOnPicture(scenario, layout);
}

// In full screen the picture fills the screen: its outer 8 px are not the
// black of the window's background (once the picture is drawn at the new
// size).
void CheckFillsScreen(Scenario &scenario) {
    const Rect s = scenario.Screen();
    realrun::ScreenImage shot;
    scenario.WaitFor("the picture to fill the screen in full screen", 30, [&] {
        shot = scenario.Shot();
        double black = 0.0;
        for (const Rect &edge : {Rect{s.x, s.y, s.w, 8}, Rect{s.x, s.Bottom() - 7, s.w, 8},
                                 Rect{s.x, s.y, 8, s.h}, Rect{s.Right() - 7, s.y, 8, s.h}}) {
            black = std::max(black, shot.ColourShare(edge, 0x000000, 16));
        }
        return black < 0.5;
    });
    scenario.Save(shot, "full-screen");
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("hover_zones", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    const int T = layout.TitleBarHeight();
    CheckOverlays(scenario, layout, "first-window");

    scenario.Step("move the window by its title bar");
    Rect W = layout.Window();
    scenario.Drag(W.x + W.w / 6, W.y + 2 + T / 2, W.x + W.w / 6 + 160, W.y + 2 + T / 2 + 90);
    layout = realrun::WaitForWindow(
        scenario, false, T,
        "the window moved by the title bar drag to (" + std::to_string(W.x + 160) + ", " +
            std::to_string(W.y + 90) + ")",
        [&](const Rect &r) { return r.x == W.x + 160 && r.y == W.y + 90; });
    CheckOverlays(scenario, layout, "moved");

    // A fast mouse: its moves come quicker than the window's new places
    // come back from the server; the window and the subtitle overlay on it
    // still end where the mouse put them.
    scenario.Step("move the window back with a fast mouse");
    const Rect moved = layout.Window();
    const std::optional<TopLevel> subtitles = realrun::PlayerWindow(scenario, "KvUpMediaView");
    scenario.Drag(moved.x + moved.w / 6, moved.y + 2 + T / 2, moved.x + moved.w / 6 - 160,
                  moved.y + 2 + T / 2 - 90, 40, 1);
    layout = realrun::WaitForWindow(scenario, false, T,
                                    "the window back at (" + std::to_string(W.x) + ", " +
                                        std::to_string(W.y) + ") after 40 quick moves",
                                    [&](const Rect &r) { return r.x == W.x && r.y == W.y; });
    if (subtitles) {
        const Rect expected{subtitles->rect.x - 160, subtitles->rect.y - 90, subtitles->rect.w,
                            subtitles->rect.h};
        scenario.WaitFor("the subtitle overlay moved along to " + expected.Text(), 30, [&] {
            const std::optional<TopLevel> now = realrun::PlayerWindow(scenario, "KvUpMediaView");
            return now && now->rect == expected;
        });
    }

    scenario.Step("resize by the bottom-right corner");
    W = layout.Window();
    // The mouse over the corner with the button up picks the corner.
    scenario.MoveMouse(W.Right() - 2, W.Bottom() - 2);
    scenario.Drag(W.Right() - 2, W.Bottom() - 2, W.Right() - 202, W.Bottom() - 122);
    // The corner follows the mouse down to the smallest size the player
    // allows; until the player has taken in the last move, the window has a
    // size between (a starved player takes the moves in one by one).
    const std::optional<TopLevel> resized = scenario.MainWindow();
    const auto minimum = resized ? scenario.MinimumSize(resized->window) : std::nullopt;
    const int endW = std::max(minimum ? minimum->first : 0, W.w - 200);
    const int endH = std::max(minimum ? minimum->second : 0, W.h - 120);
    layout = realrun::WaitForWindow(
        scenario, false, T,
        "the window resized by its corner to about " + std::to_string(endW) + "x" +
            std::to_string(endH),
        [&](const Rect &r) { return std::abs(r.w - endW) <= 4 && std::abs(r.h - endH) <= 4; });
    CheckOverlays(scenario, layout, "resized");

    // With openbox the window manager carries out maximised and full screen;
    // on the bare server the window takes the rectangles itself.
    scenario.Step("maximise");
    const Rect windowed = layout.Window();
    const Rect maximise = layout.TitleButton(1);
    scenario.Click(maximise.CentreX(), maximise.CentreY());
    layout =
        realrun::WaitForWindow(scenario, false, T, "the window maximised to the screen's width",
                               [&](const Rect &r) { return r.w == scenario.Screen().w; });
    CheckOverlays(scenario, layout, "maximised");

    scenario.Step("full screen by a double click on the picture");
    W = layout.Window();
    scenario.DoubleClick(W.CentreX(), W.y + W.h / 2 - 40);
    layout =
        realrun::WaitForWindow(scenario, true, T, "the window in full screen (the whole screen)",
                               [&](const Rect &r) { return r == scenario.Screen(); });
    // The title bar goes in full screen.
    scenario.WaitFor("the title bar hidden", 30, [&] {
        return !MainWindowLayout::Measure(scenario.Shot(), layout.Window()).has_value();
    });
    CheckFillsScreen(scenario);
    CheckOverlays(scenario, layout, "full-screen");

    scenario.Step("Escape back to maximised, then back to the window");
    scenario.Key("Escape");
    layout = realrun::WaitForWindow(scenario, false, T, "full screen left for the maximised window",
                                    [&](const Rect &r) { return r.w == scenario.Screen().w; });
    const Rect restore = layout.TitleButton(1);
    scenario.Click(restore.CentreX(), restore.CentreY());
    layout = realrun::WaitForWindow(scenario, false, T, "the window back to its place and size",
                                    [&](const Rect &r) { return r == windowed; });
    CheckOverlays(scenario, layout, "restored");

    scenario.Step("full screen from the window, Escape back to it");
    W = layout.Window();
    scenario.DoubleClick(W.CentreX(), W.y + W.h / 2 - 40);
    layout =
        realrun::WaitForWindow(scenario, true, T, "the window in full screen (the whole screen)",
                               [&](const Rect &r) { return r == scenario.Screen(); });
    CheckFillsScreen(scenario);
    scenario.Key("Escape");
    layout = realrun::WaitForWindow(scenario, false, T,
                                    "full screen left for the window's place and size",
                                    [&](const Rect &r) { return r == windowed; });
    return scenario.Finish();
}
