// The close button ends the player with status 0 within 5 s; the next start
// offers "Get started" on the saved list and plays the channel watched last,
// without a channel search.
#include "player_steps.h"
#include "real_run.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::ScreenImage;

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
    const Rect middle = layout.PictureMiddle();

    scenario.Step("the second channel with the Right key");
    const Rect W = layout.Window();
    scenario.Click(W.CentreX(), W.y + W.h / 2 - 40);
    const ScreenImage first = scenario.Shot();
    scenario.Key("Right");
    ScreenImage second;
    scenario.WaitFor("a picture other than the first channel's", 120, [&] {
        second = scenario.Shot();
        return second.ChangedShare(first, middle) > 0.3;
    });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    second = scenario.Shot();
    scenario.Save(second, "second-channel");
    const std::string settings = scenario.DataFolder() + "Configure/Config.ini";
    scenario.WaitFor(
        "the settings file " + settings + " to hold the second channel's index", 30,
        [&] { return ReadAll(settings).find("CurrentPlayListIndex=1") != std::string::npos; });

    realrun::CloseByButton(scenario, layout, 5);
    layout = realrun::StartAgainToPicture(scenario);
    const ScreenImage again = scenario.Shot();
    scenario.Check(again.ChangedShare(second, middle) < 0.3 &&
                       again.ChangedShare(first, middle) > 0.3,
                   "the second channel's picture again, not the first's (changed against the "
                   "second " +
                       std::to_string(again.ChangedShare(second, middle)) + ", against the first " +
                       std::to_string(again.ChangedShare(first, middle)) + ")");
    realrun::CloseByButton(scenario, layout, 60);
    return scenario.Finish();
}
