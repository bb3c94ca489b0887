// The close button ends the player with status 0 within 5 s; the next start
// offers "Get started" on the saved list and plays the channel watched last
// (its own picture), without a channel search.
#include "demo_channel.h"
#include "player_steps.h"
#include "real_run.h"

#include <fstream>
#include <sstream>
#include <string>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("close_and_restart", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);

    scenario.Step("the second channel with the Right key");
    const Rect W = layout.Window();
    scenario.Click(W.CentreX(), W.y + W.h / 2 - 40);
    realrun::WaitForChannelPicture(scenario, layout, "Tavello Eins HD", "first-channel");
    scenario.Key("Right");
    realrun::WaitForChannelPicture(scenario, layout, "Tavello Zwei HD", "second-channel");
    const std::string settings = scenario.DataFolder() + "Configure/Config.ini";
    scenario.WaitFor(
        "the settings file " + settings + " to hold the second channel's index", 30,
        [&] { return ReadAll(settings).find("CurrentPlayListIndex=1") != std::string::npos; });

    realrun::CloseByButton(scenario, layout, 5);
    layout = realrun::StartAgainToPicture(scenario);
    // The second channel's picture again, not the first's.
    realrun::WaitForChannelPicture(scenario, layout, "Tavello Zwei HD", "second-channel-again");
    realrun::CloseByButton(scenario, layout, 60);
    return scenario.Finish();
}
