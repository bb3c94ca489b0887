#include "player_steps.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace realrun {
namespace {

bool Known(const std::vector<TopLevel> &windows, const TopLevel &window) {
    return std::any_of(windows.begin(), windows.end(),
                       [&](const TopLevel &w) { return w.window == window.window; });
}

} // namespace

MainWindowLayout WaitForLayout(Scenario &scenario, int seconds) {
    std::optional<MainWindowLayout> layout;
    scenario.WaitFor("the main window mapped with its title bar drawn", seconds, [&] {
        const std::optional<TopLevel> window = scenario.MainWindow();
        layout = window ? MainWindowLayout::Measure(scenario.Shot(), window->rect) : std::nullopt;
        return layout.has_value();
    });
    return *layout;
}

Rect WaitForStartButton(Scenario &scenario, const MainWindowLayout &layout, const std::string &what,
                        int seconds) {
    std::optional<Rect> button;
    std::optional<Rect> before;
    scenario.WaitFor(what + " (a green button on the start screen)", seconds, [&] {
        const std::optional<TopLevel> window = scenario.MainWindow();
        if (!window) {
            return false;
        }
        const Rect area =
            MainWindowLayout::Measure(scenario.Shot(), window->rect).value_or(layout).FullArea();
        const ScreenImage shot = scenario.Shot();
        // The search page's "Cancel" is green as well; that page alone has
        // the progress bar.
        if (shot.ColourBox(area, kSearchProgressColour, 100, 6)) {
            before.reset();
            return false;
        }
        const std::vector<Rect> buttons = shot.ColourBoxes(area, kStartButtonColour, 60, 24);
        button = buttons.empty() ? std::nullopt : std::optional<Rect>(buttons.front());
        const bool still = button && before && *button == *before;
        before = button;
        return still;
    });
    scenario.Save(scenario.Shot(), "start-button");
    return *button;
}

void WaitForMovingPicture(Scenario &scenario, const MainWindowLayout &layout,
                          const std::string &name, int seconds) {
    const Rect middle = layout.PictureMiddle();
    ScreenImage first;
    ScreenImage second;
    scenario.WaitFor("a moving picture in " + middle.Text(), seconds, [&] {
        first = scenario.Shot();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        second = scenario.Shot();
        // A picture, not a page of one or two colours, and it moves.
        return first.Colours(middle) > 16 && second.ChangedShare(first, middle) > 0.02;
    });
    scenario.Save(first, name + "-a");
    scenario.Save(second, name + "-b");
}

void LeavePage(Scenario &scenario, const Rect &button, const std::string &what) {
    scenario.Click(button.CentreX(), button.CentreY());
    // The pointer off the page's buttons: a button under it has its hover
    // colour.
    scenario.MoveMouse(scenario.Screen().Right(), scenario.Screen().Bottom());
    scenario.WaitFor(what, 60,
                     [&] { return scenario.Shot().ColourShare(button, kStartButtonColour) < 0.3; });
}

// The player's windows mapped since before, once at least count of them are
// there and the screen is still.
std::vector<TopLevel> NewWindows(Scenario &scenario, const std::vector<TopLevel> &before) {
    std::vector<TopLevel> found;
    for (const TopLevel &window : scenario.PlayerWindows()) {
        if (!Known(before, window)) {
            found.push_back(window);
        }
    }
    return found;
}

std::vector<TopLevel> WaitForNewWindows(Scenario &scenario, const std::vector<TopLevel> &before,
                                        size_t count, const std::string &what, int seconds) {
    std::vector<TopLevel> fresh;
    scenario.WaitFor(what, seconds, [&] {
        const std::vector<TopLevel> found = NewWindows(scenario, before);
        // The strips slide in when the window is maximised: the rectangle
        // is taken once it stays.
        const bool still = found.size() >= count && found.size() == fresh.size() &&
                           std::equal(found.begin(), found.end(), fresh.begin(),
                                      [](const TopLevel &a, const TopLevel &b) {
                                          return a.window == b.window && a.rect == b.rect;
                                      });
        fresh = found;
        return still;
    });
    return fresh;
}

void RestOnPicture(Scenario &scenario, const MainWindowLayout &layout) {
    const Rect w = layout.Window();
    scenario.MoveMouse(w.CentreX(), w.y + w.h / 2 - 40);
    scenario.WaitFor("the strips to go when the mouse left their zones", 30, [&] {
        const std::optional<TopLevel> main = scenario.MainWindow();
        return main && scenario.PlayerWindows().back().window == main->window;
    });
}

MainWindowLayout FirstStartToPicture(Scenario &scenario, ResultPage *resultPage) {
    scenario.Step("first start");
    scenario.StartPlayer();
    const MainWindowLayout layout = WaitForLayout(scenario, 120);
    scenario.Step("welcome page");
    const Rect search = WaitForStartButton(scenario, layout, "\"Channel search\"", 180);
    scenario.Step("channel search");
    LeavePage(scenario, search, "the welcome page to give way to the search");
    scenario.WaitFor("the search page (its progress bar)", 60, [&] {
        return scenario.Shot()
            .ColourBox(layout.FullArea(), kSearchProgressColour, 100, 6)
            .has_value();
    });
    scenario.Save(scenario.Shot(), "searching");
    const Rect started = WaitForStartButton(scenario, layout, "\"Get started\"", 600);
    if (resultPage != nullptr) {
        *resultPage = {scenario.Shot(), started};
    }
    scenario.Step("get started");
    LeavePage(scenario, started, "the start screen to give way to the picture");
    WaitForMovingPicture(scenario, layout, "playing", 180);
    return layout;
}

} // namespace realrun

namespace realrun {

MainWindowLayout StartAgainToPicture(Scenario &scenario) {
    scenario.Step("start again");
    scenario.StartPlayer();
    const MainWindowLayout layout = WaitForLayout(scenario, 120);
    scenario.Step("welcome page with the saved list");
    const Rect started = WaitForStartButton(scenario, layout, "\"Get started\"", 180);
    LeavePage(scenario, started, "the start screen to give way to the picture");
    WaitForMovingPicture(scenario, layout, "playing-again", 180);
    return layout;
}

void CloseByButton(Scenario &scenario, const MainWindowLayout &layout) {
    scenario.Step("close button");
    const Rect close = layout.TitleButton(0);
    scenario.MoveMouse(close.CentreX(), close.CentreY());
    scenario.WaitFor("the close button at " + close.Text() + " red under the mouse", 30, [&] {
        return scenario.Shot().ColourShare(close.Inset(2, 2), kCloseHoverColour) > 0.5;
    });
    scenario.Save(scenario.Shot(), "close-button");
    scenario.Click(close.CentreX(), close.CentreY());
    const std::optional<int> status = scenario.WaitForPlayerExit(5);
    scenario.Check(status.has_value(), "the player to end within 5 s of the close button");
    scenario.Check(*status == 0, "exit status 0 (it is " + std::to_string(*status) + ")");
}

} // namespace realrun
