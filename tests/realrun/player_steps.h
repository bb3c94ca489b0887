// The steps of a user that several real-run scenarios share.
#ifndef TAVELLO_TESTS_REALRUN_PLAYER_STEPS_H
#define TAVELLO_TESTS_REALRUN_PLAYER_STEPS_H

#include "player_layout.h"
#include "real_run.h"

#include <functional>
#include <string>
#include <vector>

namespace realrun {

// The main window mapped and its title bar drawn.
MainWindowLayout WaitForLayout(Scenario &scenario, int seconds);
// The start screen's top green button (the page's way on: "Channel
// search" on the welcome page, "Get started" above the result page's
// others) drawn and still on a second look, within seconds. The search
// page, with its progress bar and green "Cancel", does not count.
Rect WaitForStartButton(Scenario &scenario, const MainWindowLayout &layout, const std::string &what,
                        int seconds);
// Clicks the start screen's button and waits until it is gone.
void LeavePage(Scenario &scenario, const Rect &button, const std::string &what);
// A picture (many colours in its middle) that changes within 1.2 s of a
// screenshot (the demo band's pictures move, some only by a seconds
// counter), within seconds; the screenshot and the changed one are saved.
void WaitForMovingPicture(Scenario &scenario, const MainWindowLayout &layout,
                          const std::string &name, int seconds);
// The main window once its rectangle is what done asks and stays (30 s);
// in full screen the title bar is hidden and keeps its height titleBar.
MainWindowLayout WaitForWindow(Scenario &scenario, bool fullScreen, int titleBar,
                               const std::string &what,
                               const std::function<bool(const Rect &)> &done);
// The player's mapped window of that name (each overlay's window is named
// after its form: "ChannelsBt", "ProgressView", "VioceContralBt",
// "MainMenu", "MainMenuButton", "PlayList", "MediaInfoView", "Layer" ...).
std::optional<TopLevel> PlayerWindow(Scenario &scenario, const std::string &name);
// That window once it is mapped and keeps its rectangle (the strips slide
// in when the main window is maximised), within seconds.
TopLevel WaitForPlayerWindow(Scenario &scenario, const std::string &name, const std::string &what,
                             int seconds = 30);
// The main menu, as a user opens it: the channels button at the left
// edge, the main-menu button beside the play list, its button at the top.
TopLevel OpenMainMenu(Scenario &scenario, const MainWindowLayout &layout);
// The MORE INFO panel, as a user opens it: the programme strip brought up
// by the mouse, its "MORE INFO" button clicked.
TopLevel OpenMediaInfo(Scenario &scenario, const MainWindowLayout &layout);
// Moves the mouse onto the picture, away from every hover zone, and waits
// until no strip, menu or play list is shown.
void RestOnPicture(Scenario &scenario, const MainWindowLayout &layout);
// A first start on the fresh account up to a moving picture: the welcome
// page's "Channel search", the result page's "Get started".
// resultPage, when given, gets the result page's screenshot and the place
// of its "Get started".
struct ResultPage {
    ScreenImage shot;
    Rect getStarted;
};
MainWindowLayout FirstStartToPicture(Scenario &scenario, ResultPage *resultPage = nullptr);
// A start with the list of an earlier run: the welcome page's "Get
// started", then a moving picture, with no channel search. welcomePage,
// when given, gets the welcome page's screenshot and the place of its
// "Get started".
MainWindowLayout StartAgainToPicture(Scenario &scenario, ResultPage *welcomePage = nullptr);
// The whole file as it is on disk, byte for byte ("" when it cannot be
// read).
std::string FileContent(const std::string &path);
// The names in a folder that begin with prefix (every name without it),
// sorted; "." and ".." are no names.
std::vector<std::string> FolderNames(const std::string &folder, const std::string &prefix = "");
// From the picture of the first channel to the second's with the Right
// key, each proven by the channel's own picture, until the settings file
// holds the second channel's index.
void SecondChannelByRightKey(Scenario &scenario, const MainWindowLayout &layout);
// The second channel's own picture again (after a new start).
void CheckSecondChannelAgain(Scenario &scenario, const MainWindowLayout &layout);
// The title bar's close button (it turns red under the mouse) takes every
// window of the player away within seconds; the player then ends with exit
// status 0 (within a minute: the test build's leak scan at exit is slow).
void CloseByButton(Scenario &scenario, const MainWindowLayout &layout, int seconds);

} // namespace realrun

#endif
