// A start on the home of an earlier run whose only channel list file is
// cut in half: no list can be loaded, so the welcome page offers "Channel
// search" (not "Get started" over a dark screen); the search leads to a
// moving picture, and the cut file is kept as it was beside the fresh list
// the search saved into its folder.
#include "player_steps.h"
#include "real_run.h"
#include "text_steps.h"

#include <fstream>
#include <string>
#include <vector>

using realrun::FileContent;
using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;

int main(int argc, char **argv) {
    Scenario scenario("damaged_channel_list", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    realrun::CloseByButton(scenario, layout, 60);

    scenario.Step("the channel list file of the saved list cut in half");
    const std::string lists = scenario.DataFolder() + "ChannelList/";
    const std::vector<std::string> folders = realrun::FolderNames(lists);
    scenario.Check(folders.size() == 1, "one saved list below " + lists + " (" +
                                            std::to_string(folders.size()) + " folders)");
    const std::string folder = lists + folders.front() + "/";
    const std::string file = folder + "channellist.txt";
    const std::string saved = FileContent(file);
    scenario.Check(saved.size() > 1000, "the saved list holds its channels (" +
                                            std::to_string(saved.size()) + " bytes)");
    const std::string cut = saved.substr(0, saved.size() / 2);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;
    scenario.Check(FileContent(file) == cut, "the cut file written to " + file);

    scenario.Step("start again: the welcome page offers the channel search");
    scenario.StartPlayer();
    layout = realrun::WaitForLayout(scenario, 120);
    const Rect search = realrun::WaitForStartButton(scenario, layout, "\"Channel search\"", 180);
    realrun::WaitForText(scenario, layout.FullArea(), "Before you can start",
                         "welcome-channel-search");
    // The button's white letters on its green, read as the ink white.
    const realrun::ScreenText button =
        realrun::ReadText(scenario, scenario.Shot(), search, "eng", 0xffffff);
    scenario.Check(button.FindNear("Channel search").has_value(),
                   "the button reads \"Channel search\" (the white letters read \"" +
                       button.Text() + "\")");
    scenario.Check(FileContent(file) == cut, "the cut file left as it was while the page shows");

    scenario.Step("the channel search leads to the picture");
    realrun::LeavePage(scenario, search, "the welcome page to give way to the search");
    const Rect started = realrun::WaitForStartButton(scenario, layout, "\"Get started\"", 600);
    realrun::LeavePage(scenario, started, "the start screen to give way to the picture");
    realrun::WaitForMovingPicture(scenario, layout, "playing-after-search", 180);

    scenario.Step("the cut file kept aside, a whole list in its place");
    const std::vector<std::string> kept = realrun::FolderNames(folder, "channellist.txt.damaged-");
    scenario.Check(kept.size() == 1 && FileContent(folder + kept.front()) == cut,
                   "one copy of the cut file, byte for byte, in " + folder + " (" +
                       std::to_string(kept.size()) + " copies)");
    scenario.WaitFor("a whole " + file + " of the search's channels", 30,
                     [&] { return FileContent(file).size() == saved.size(); });
    realrun::CloseByButton(scenario, layout, 60);
    return scenario.Finish();
}
