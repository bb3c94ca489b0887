/*
 * Steps that start the player, bring up its windows and close it, using mouse and key input and
 * then polling screenshots, the window list or files until the effect shows. Start screens and the
 * picture are recognised by their colours, and the overlay windows by their names. Layouts and
 * rectangles that one wait returns become the click targets of the next step, so the waits must
 * stay between the actions. Several waits accept a rectangle only when two polls in a row agree on
 * it, which keeps clicks off things that are still moving.
 */
#include "player_steps.h"

#include "demo_channel.h"
#include "text_steps.h"

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace realrun {

// Each poll overwrites the layout, also with none, so the value returned belongs to the poll that
// succeeded. A window that is mapped but has fewer than ten rows of title bar colour drawn does
// not count yet.
MainWindowLayout WaitForLayout(Scenario &scenario, int seconds) {
    std::optional<MainWindowLayout> layout;
    scenario.WaitFor("the main window mapped with its title bar drawn", seconds, [&] {
        const std::optional<TopLevel> window = scenario.MainWindow();
        layout = window ? MainWindowLayout::Measure(scenario.Shot(), window->rect) : std::nullopt;
        return layout.has_value();
    });
    return *layout;
}

// The button is known by its colour alone; the text passed in only words the wait's message. The
// first sighting has nothing to be compared with, so at least two polls with the same box are
// needed.
Rect WaitForStartButton(Scenario &scenario, const MainWindowLayout &layout, const std::string &what,
                        int seconds) {
    std::optional<Rect> button;
    std::optional<Rect> before;
    scenario.WaitFor(what + " (a green button on the start screen)", seconds, [&] {
        const std::optional<TopLevel> window = scenario.MainWindow();
        if (!window) {
            return false;
        }
        // Measured anew in each poll, so the search follows a window that has moved or changed
        // size; the caller's layout serves only while no title bar can be measured.
        const Rect area =
            MainWindowLayout::Measure(scenario.Shot(), window->rect).value_or(layout).FullArea();
        const ScreenImage shot = scenario.Shot();
        // The search page's "Cancel" is green as well; that page alone has
        // the progress bar.
        if (shot.ColourBox(area, kSearchProgressColour, 100, 6)) {
            // Forgets the earlier sighting, so that a box from before the search page cannot pair
            // up with one found after it.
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

// Colours are counted in the picture's middle, away from the edge strips, while movement is looked
// for in the full area. A try that sees no movement ends after about 1.2 s, and the next one
// starts from a new first screenshot.
void WaitForMovingPicture(Scenario &scenario, const MainWindowLayout &layout,
                          const std::string &name, int seconds) {
    const Rect middle = layout.PictureMiddle();
    ScreenImage first;
    ScreenImage second;
    scenario.WaitFor("a moving picture in " + layout.FullArea().Text(), seconds, [&] {
        first = scenario.Shot();
        // A picture, not a page of one or two colours, and it moves within
        // 1.2 s (some test patterns only count the seconds): looked at again
        // every 200 ms, so that a picture that moves at once is seen at once.
        if (first.Colours(middle) <= 16) {
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            second = scenario.Shot();
            // Compared with the first screenshot, not the previous one, so slow changes add up
            // over the tries. The limit is a thousandth of the area: in 1000 x 500 pixels, more
            // than 500 must differ.
            if (second.ChangedShare(first, layout.FullArea()) > 0.001) {
                return true;
            }
        } while (std::chrono::steady_clock::now() < end);
        return false;
    });
    scenario.Save(first, name + "-a");
    scenario.Save(second, name + "-b");
}

void LeavePage(Scenario &scenario, const Rect &button, const std::string &what) {
    scenario.Click(button.CentreX(), button.CentreY());
    // The pointer off the page's buttons: a button under it has its hover
    // colour.
    scenario.MoveMouse(scenario.Screen().Right(), scenario.Screen().Bottom());
    // Gone means neither colour of the button: a screenshot taken before
    // the pointer's move was drawn shows it in its hover colour, and a
    // click that was lost must not pass for the page's leave.
    scenario.WaitFor(what, 60, [&] {
        // The two shares are added because a button may be caught in either colour: 0.1 normal and
        // 0.5 hover make 0.6, so the page still counts as present.
        const ScreenImage shot = scenario.Shot();
        return shot.ColourShare(button, kStartButtonColour) +
                   shot.ColourShare(button, kStartButtonHoverColour) <
               0.3;
    });
}

// The player's windows mapped since before, once at least count of them are
// there and the screen is still.
MainWindowLayout WaitForWindow(Scenario &scenario, bool fullScreen, int titleBar,
                               const std::string &what,
                               const std::function<bool(const Rect &)> &done) {
    // The last rectangle that met the caller's condition. One that fails it clears this, so the
    // two equal sightings must follow each other directly.
    std::optional<Rect> last;
    scenario.WaitFor(what, 30, [&] {
        const std::optional<TopLevel> main = scenario.MainWindow();
        if (!main || !done(main->rect)) {
            last.reset();
            return false;
        }
        const bool still = last && *last == main->rect;
        last = main->rect;
        return still;
    });
    if (fullScreen) {
        // Nothing can be measured with the title bar hidden, so the height the caller knows from
        // the window is carried over.
        return MainWindowLayout::FullScreen(*last, titleBar);
    }
    return WaitForLayout(scenario, 30);
}

// Takes the first window of that name in the list's order, or none. The list is asked for afresh
// on each call, so the result is a snapshot.
std::optional<TopLevel> PlayerWindow(Scenario &scenario, const std::string &name) {
    for (const TopLevel &window : scenario.PlayerWindows()) {
        if (window.name == name) {
            return window;
        }
    }
    return std::nullopt;
}

// A poll that misses the window empties the remembered one, so a window that goes and comes back
// has to prove itself still again.
TopLevel WaitForPlayerWindow(Scenario &scenario, const std::string &name, const std::string &what,
                             int seconds) {
    std::optional<TopLevel> last;
    scenario.WaitFor(what + " (window \"" + name + "\")", seconds, [&] {
        const std::optional<TopLevel> now = PlayerWindow(scenario, name);
        const bool still = now && last && now->rect == last->rect;
        last = now;
        return still;
    });
    return *last;
}

TopLevel OpenMainMenu(Scenario &scenario, const MainWindowLayout &layout) {
    const Rect W = layout.Window();
    scenario.MoveMouse(W.x + 40, W.y + W.h / 3);
    const TopLevel button = WaitForPlayerWindow(scenario, "ChannelsBt", "the channels button");
    scenario.MoveMouse(button.rect.CentreX(), button.rect.CentreY());
    const TopLevel playList = WaitForPlayerWindow(scenario, "PlayList", "the play list");
    WaitForPlayerWindow(scenario, "MainMenuButton", "the main-menu button");
    // The main-menu button's button is at the column's top left, as wide
    // as the play list is away from it and as high as the play list.
    const Rect column = layout.FullArea();
    // Halfway between the column's left edge and the play list: with the column at x 102 and the
    // play list at x 152, the click lands at x 127.
    scenario.Click(column.x + (playList.rect.x - column.x) / 2, column.y + playList.rect.h / 2);
    return WaitForPlayerWindow(scenario, "MainMenu", "the main menu");
}

// Starting from the bare picture makes sure that a panel left open earlier is gone, so the one
// found at the end was opened by this click.
TopLevel OpenMediaInfo(Scenario &scenario, const MainWindowLayout &layout) {
    RestOnPicture(scenario, layout);
    const Rect W = layout.Window();
    scenario.MoveMouse(W.x + 260, W.Bottom() - 60);
    WaitForPlayerWindow(scenario, "ProgressView", "the programme strip");
    ClickTextInWindow(scenario, "ProgressView", "MORE INFO");
    return WaitForPlayerWindow(scenario, "MediaInfoView", "the MORE INFO panel");
}

// Only moves the mouse and never clicks. All the listed windows must be missing in the same poll;
// an overlay not in the list is not waited for.
void RestOnPicture(Scenario &scenario, const MainWindowLayout &layout) {
    const Rect w = layout.Window();
    scenario.MoveMouse(w.CentreX(), w.y + w.h / 2 - 40);
    scenario.WaitFor("the strips and menus to go when the mouse left their zones", 30, [&] {
        for (const char *name : {"ChannelsBt", "ProgressView", "VioceContralBt", "MainMenu",
                                 "MainMenuButton", "PlayList", "MediaInfoView"}) {
            if (PlayerWindow(scenario, name)) {
                return false;
            }
        }
        return true;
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
    // Reaching the search page is confirmed here, before the next wait for a green button, since
    // the welcome page's button and the result page's have the same colour.
    scenario.WaitFor("the search page (its progress bar)", 60, [&] {
        return scenario.Shot()
            .ColourBox(layout.FullArea(), kSearchProgressColour, 100, 6)
            .has_value();
    });
    scenario.Save(scenario.Shot(), "searching");
    const Rect started = WaitForStartButton(scenario, layout, "\"Get started\"", 600);
    // The screenshot has to be taken before the button is clicked, while its page is still up;
    // callers that don't need it pass null.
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

// Expects a channel list saved by an earlier run: the first green button is taken as "Get
// started", with no search in between.
MainWindowLayout StartAgainToPicture(Scenario &scenario, ResultPage *welcomePage) {
    scenario.Step("start again");
    scenario.StartPlayer();
    const MainWindowLayout layout = WaitForLayout(scenario, 120);
    scenario.Step("welcome page with the saved list");
    const Rect started = WaitForStartButton(scenario, layout, "\"Get started\"", 180);
    if (welcomePage != nullptr) {
        *welcomePage = {scenario.Shot(), started};
    }
    LeavePage(scenario, started, "the start screen to give way to the picture");
    WaitForMovingPicture(scenario, layout, "playing-again", 180);
    return layout;
}

// A file that is missing or cannot be opened gives an empty string, the same as an empty file, so
// callers can poll for text before the file exists.
std::string FileContent(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A folder that cannot be opened gives an empty list, just like one without matches. An empty
// prefix takes every name except "." and "..".
std::vector<std::string> FolderNames(const std::string &folder, const std::string &prefix) {
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name.compare(0, prefix.size(), prefix) == 0) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    // readdir promises no order; sorting lets callers compare lists directly.
    std::sort(names.begin(), names.end());
    return names;
}

void SecondChannelByRightKey(Scenario &scenario, const MainWindowLayout &layout) {
    scenario.Step("the second channel with the Right key");
    const Rect W = layout.Window();
    scenario.Click(W.CentreX(), W.y + W.h / 2 - 40);
    // The first channel is confirmed before the key press, so that the second one is known to come
    // from the Right key.
    WaitForChannelPicture(scenario, layout, "Tavello Eins HD", "first-channel");
    scenario.Key("Right");
    WaitForChannelPicture(scenario, layout, "Tavello Zwei HD", "second-channel");
    const std::string settings = scenario.DataFolder() + "Configure/Config.ini";
    scenario.WaitFor(
        "the settings file " + settings + " to hold the second channel's index", 30,
        [&] { return FileContent(settings).find("CurrentPlayListIndex=1") != std::string::npos; });
}

// Presses nothing, so it belongs after SecondChannelByRightKey and a new start: the channel has to
// come from what the player kept.
void CheckSecondChannelAgain(Scenario &scenario, const MainWindowLayout &layout) {
    WaitForChannelPicture(scenario, layout, "Tavello Zwei HD", "second-channel-again");
}

// Needs a layout with the title bar showing, as the button's place is worked out from the bar. The
// seconds given limit only the windows' disappearance; the process has its own 60 s.
void CloseByButton(Scenario &scenario, const MainWindowLayout &layout, int seconds) {
    scenario.Step("close button");
    const Rect close = layout.TitleButton(0);
    scenario.MoveMouse(close.CentreX(), close.CentreY());
    scenario.WaitFor("the close button at " + close.Text() + " red under the mouse", 30, [&] {
        // The inset leaves out the button's edge, and half the area is enough because the button's
        // symbol covers part of the colour. Seeing the hover colour first shows that the pointer
        // is on the button before the click.
        return scenario.Shot().ColourShare(close.Inset(2, 2), kCloseHoverColour) > 0.5;
    });
    scenario.Save(scenario.Shot(), "close-button");
    scenario.Click(close.CentreX(), close.CentreY());
    // What a user sees: every window of the player gone within seconds.
    // The process itself then ends with status 0; in the test build the
    // sanitizers' leak scan at exit adds several seconds that a user's
    // build does not have, so that wait is the generous one.
    scenario.WaitFor("the player's windows gone within " + std::to_string(seconds) +
                         " s of the close button",
                     seconds, [&] { return scenario.PlayerWindows().empty(); });
    const std::optional<int> status = scenario.WaitForPlayerExit(60);
    scenario.Check(status.has_value(), "the player to end within 60 s of the close button");
    scenario.Check(*status == 0, "exit status 0 (it is " + std::to_string(*status) + ")");
}

} // namespace realrun
