// A home saved by an earlier run whose custom-list file is cut short: the
// next start still reaches a moving picture of the saved channel list, the
// cut file and its data file are kept aside as they were, and a fresh
// custom list of the channel list takes their place.
#include "demo_channel.h"
#include "player_steps.h"
#include "real_run.h"

#include <fstream>
#include <string>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Scenario;

namespace {

bool WriteAll(const std::string &path, const std::string &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    return static_cast<bool>(file);
}

size_t Count(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("damaged_custom_list", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    realrun::CloseByButton(scenario, layout, 60);

    scenario.Step("the custom-list file of the saved list cut in half");
    const std::string lists = scenario.DataFolder() + "ChannelList/";
    std::string folder;
    for (const std::string &name : realrun::FolderNames(lists)) {
        if (!realrun::FileContent(lists + name + "/CustomPlayList.json").empty()) {
            folder = lists + name + "/";
        }
    }
    scenario.Check(!folder.empty(), "a saved list with a custom-list file below " + lists);
    const std::string json = folder + "CustomPlayList.json";
    const std::string saved = realrun::FileContent(json);
    const std::string data = realrun::FileContent(folder + "CustomPlayList.data");
    const size_t channels = Count(saved, "\"pChannelsItem\"");
    scenario.Check(channels > 1 && !data.empty(),
                   "the saved custom list names its channels (" + std::to_string(channels) + ")");
    const std::string cut = saved.substr(0, saved.size() / 2);
    scenario.Check(WriteAll(json, cut), "the cut file written to " + json);

    layout = realrun::StartAgainToPicture(scenario);
    // The list plays in the order of its channels, from the one watched
    // before: its own picture, not a page of the start screen.
    realrun::WaitForChannelPicture(scenario, layout, "Tavello Eins HD", "first-channel-again");

    scenario.Step("the cut file and its data file kept aside, a fresh custom list in place");
    const std::vector<std::string> keptJson =
        realrun::FolderNames(folder, "CustomPlayList.json.damaged-");
    const std::vector<std::string> keptData =
        realrun::FolderNames(folder, "CustomPlayList.data.damaged-");
    scenario.Check(keptJson.size() == 1 && realrun::FileContent(folder + keptJson.front()) == cut,
                   "one copy of the cut file, byte for byte, in " + folder);
    scenario.Check(keptData.size() == 1 && realrun::FileContent(folder + keptData.front()) == data,
                   "one copy of the data file, byte for byte, in " + folder);
    scenario.WaitFor(
        "a fresh " + json + " of the " + std::to_string(channels) + " channels", 30,
        [&] { return Count(realrun::FileContent(json), "\"pChannelsItem\"") == channels; });
    realrun::CloseByButton(scenario, layout, 60);
    return scenario.Finish();
}
