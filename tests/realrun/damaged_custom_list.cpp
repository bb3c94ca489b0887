// A home saved by an earlier run whose custom-list file is cut short: the
// next start still reaches a moving picture of the saved channel list, the
// cut file and its data file are kept aside as they were, and a fresh
// custom list of the channel list takes their place.
#include "player_steps.h"
#include "real_run.h"

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Scenario;

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool WriteAll(const std::string &path, const std::string &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    return static_cast<bool>(file);
}

std::vector<std::string> Names(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (const dirent *entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    return names;
}

// The names in folder that begin with prefix.
std::vector<std::string> NamesBeginningWith(const std::string &folder, const std::string &prefix) {
    std::vector<std::string> found;
    for (const std::string &name : Names(folder)) {
        if (name.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(name);
        }
    }
    return found;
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
    const realrun::Rect middle = layout.PictureMiddle();
    const realrun::ScreenImage first = scenario.Shot();
    realrun::CloseByButton(scenario, layout, 60);

    scenario.Step("the custom-list file of the saved list cut in half");
    const std::string lists = scenario.DataFolder() + "ChannelList/";
    std::string folder;
    for (const std::string &name : Names(lists)) {
        if (!ReadAll(lists + name + "/CustomPlayList.json").empty()) {
            folder = lists + name + "/";
        }
    }
    scenario.Check(!folder.empty(), "a saved list with a custom-list file below " + lists);
    const std::string json = folder + "CustomPlayList.json";
    const std::string saved = ReadAll(json);
    const std::string data = ReadAll(folder + "CustomPlayList.data");
    const size_t channels = Count(saved, "\"pChannelsItem\"");
    scenario.Check(channels > 1 && !data.empty(),
                   "the saved custom list names its channels (" + std::to_string(channels) + ")");
    const std::string cut = saved.substr(0, saved.size() / 2);
    scenario.Check(WriteAll(json, cut), "the cut file written to " + json);

    layout = realrun::StartAgainToPicture(scenario);
    const realrun::ScreenImage again = scenario.Shot();
    scenario.Save(again, "first-channel-again");
    // The list plays in the order of its channels, from the one watched
    // before: its picture, not a page of the start screen.
    scenario.Check(again.ChangedShare(first, middle) < 0.3,
                   "the first channel's picture again (changed against it " +
                       std::to_string(again.ChangedShare(first, middle)) + ")");

    scenario.Step("the cut file and its data file kept aside, a fresh custom list in place");
    const std::vector<std::string> keptJson =
        NamesBeginningWith(folder, "CustomPlayList.json.damaged-");
    const std::vector<std::string> keptData =
        NamesBeginningWith(folder, "CustomPlayList.data.damaged-");
    scenario.Check(keptJson.size() == 1 && ReadAll(folder + keptJson.front()) == cut,
                   "one copy of the cut file, byte for byte, in " + folder);
    scenario.Check(keptData.size() == 1 && ReadAll(folder + keptData.front()) == data,
                   "one copy of the data file, byte for byte, in " + folder);
    scenario.WaitFor("a fresh " + json + " of the " + std::to_string(channels) + " channels", 30,
                     [&] { return Count(ReadAll(json), "\"pChannelsItem\"") == channels; });
    realrun::CloseByButton(scenario, layout, 60);
    return scenario.Finish();
}
