// A start on the home of an earlier run whose settings file got one stray
// byte in the line that names the list in use: the player keeps the
// damaged file aside, finds the user's list again and plays the channel
// watched last, with no channel search.
#include "player_steps.h"
#include "real_run.h"

#include <fstream>
#include <string>
#include <vector>

using realrun::FileContent;
using realrun::MainWindowLayout;
using realrun::Scenario;

int main(int argc, char **argv) {
    Scenario scenario("damaged_settings", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    realrun::SecondChannelByRightKey(scenario, layout);
    realrun::CloseByButton(scenario, layout, 60);

    scenario.Step("one stray byte in the line of the list in use");
    const std::string configure = scenario.DataFolder() + "Configure/";
    const std::string settings = configure + "Config.ini";
    std::string damaged = FileContent(settings);
    const std::string key = "CurrentChannelList=";
    const size_t at = damaged.find(key);
    scenario.Check(at != std::string::npos, "the settings file names the list in use");
    damaged.insert(at + key.size() + 3, 1, '\x01');
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << damaged;

    layout = realrun::StartAgainToPicture(scenario);
    realrun::CheckSecondChannelAgain(scenario, layout);
    const std::vector<std::string> copies = realrun::FolderNames(configure, "Config.ini.damaged-");
    scenario.Check(copies.size() == 1 && FileContent(configure + copies.front()) == damaged,
                   "the damaged settings file kept aside as it was (" +
                       std::to_string(copies.size()) + " copies in " + configure + ")");
    const std::string fresh = FileContent(settings);
    scenario.Check(fresh.find('\x01') == std::string::npos &&
                       fresh.find("CurrentPlayListIndex=1") != std::string::npos,
                   "a fresh settings file with the values that still read");
    realrun::CloseByButton(scenario, layout, 60);
    return scenario.Finish();
}
