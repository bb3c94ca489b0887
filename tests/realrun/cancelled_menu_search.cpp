// A channel search from the menu, cancelled while it finds channels:
// SETTINGS, "Channel search", "Automatic", then the search page's
// "Cancel". Afterwards the list saved at the first start is still the
// current one (the settings file names the same folder, the index and the
// list folders are as they were) and plays again.
#include "player_steps.h"
#include "real_run.h"
#include "text_steps.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Scenario;

namespace {

// The line of the settings file that names the current list.
std::string CurrentListLine(const std::string &settings) {
    std::istringstream lines(realrun::FileContent(settings));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("CurrentChannelList=", 0) == 0) {
            return line;
        }
    }
    return std::string();
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("cancelled_menu_search", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);

    const std::string settings = scenario.DataFolder() + "Configure/Config.ini";
    const std::string index = scenario.DataFolder() + "Configure/ChannelListName.json";
    const std::string lists = scenario.DataFolder() + "ChannelList";
    const std::string current = CurrentListLine(settings);
    const std::string names = realrun::FileContent(index);
    const std::vector<std::string> folders = realrun::FolderNames(lists);
    scenario.Check(!current.empty() && current != "CurrentChannelList=",
                   "the settings file names the list saved at the first start (" + current + ")");

    scenario.Step("SETTINGS, Channel search, Automatic");
    realrun::OpenMainMenu(scenario, layout);
    realrun::ClickTextInWindow(scenario, "MainMenu", "SETTINGS");
    realrun::ClickTextInWindow(scenario, "Form", "Channel search");
    // The channel-search panel's window has the settings menu's form name.
    realrun::ClickText(scenario, layout.FullArea(), "Automatic", "the channel-search panel");

    scenario.Step("Cancel while the search runs");
    // The search of the demo band takes a few seconds: the page is told by
    // its progress bar, and its "Cancel" is its one green button.
    const realrun::Rect area = layout.FullArea();
    std::optional<realrun::Rect> cancel;
    scenario.WaitFor("the search page with its green Cancel", 30, [&] {
        const realrun::ScreenImage shot = scenario.Shot();
        if (!shot.ColourBox(area, realrun::kSearchProgressColour, 100, 6)) {
            return false;
        }
        const std::vector<realrun::Rect> buttons =
            shot.ColourBoxes(area, realrun::kStartButtonColour, 60, 24);
        cancel = buttons.empty() ? std::nullopt : std::optional<realrun::Rect>(buttons.front());
        return cancel.has_value();
    });
    scenario.Save(scenario.Shot(), "search-page");
    scenario.Click(cancel->CentreX(), cancel->CentreY());
    scenario.WaitFor("the search page to go", 30, [&] {
        return !scenario.Shot().ColourBox(area, realrun::kSearchProgressColour, 100, 6);
    });
    realrun::WaitForMovingPicture(scenario, layout, "after-cancel", 120);

    scenario.Check(CurrentListLine(settings) == current,
                   "the same list is current (" + CurrentListLine(settings) + ")");
    scenario.Check(realrun::FileContent(index) == names, "the index of saved lists is as it was");
    scenario.Check(realrun::FolderNames(lists) == folders, "no list folder was added");
    realrun::CloseByButton(scenario, layout, 60);
    return scenario.Finish();
}
