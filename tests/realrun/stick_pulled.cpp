// The stick pulled while a channel plays: the stick's own faults (a copy of
// the demo band's stick.json with its stream paths made absolute and an
// unplug of 20 s a minute after the plug) take it out; the no-stick page
// covers the picture; once the stick is back the page gives way and the
// picture moves again.
#include "player_steps.h"
#include "real_run.h"

#include <fstream>
#include <sstream>
#include <string>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::TopLevel;

namespace {

constexpr int kUnplugAfterMs = 60000;
constexpr int kUnplugForMs = 20000;

// The copy with the faults; false when the demo band's file is unreadable.
bool WriteFaultedStick(const std::string &from, const std::string &to) {
    std::ifstream in(from);
    std::stringstream read;
    read << in.rdbuf();
    std::string json = read.str();
    if (json.find('}') == std::string::npos) {
        return false;
    }
    const std::string folder = from.substr(0, from.rfind('/') + 1);
    const std::string key = "\"ts\": \"";
    for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
        if (json[at + key.size()] != '/') {
            json.insert(at + key.size(), folder);
        }
    }
    json.insert(json.rfind('}'),
                ",\n  \"faults\": [{\"after_ms\": " + std::to_string(kUnplugAfterMs) +
                    ", \"do\": \"unplug\", \"for_ms\": " + std::to_string(kUnplugForMs) + "}]\n");
    std::ofstream out(to);
    out << json;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("stick_pulled", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    realrun::CloseByButton(scenario, layout, 60);

    scenario.Step("a stick that is pulled a minute after its plug");
    const std::string faulted = scenario.Folder() + "/stick.json";
    scenario.Check(WriteFaultedStick(scenario.StickConfig(), faulted),
                   "a copy of " + scenario.StickConfig() + " with the faults in " + faulted);
    scenario.UseStickConfig(faulted);
    layout = realrun::StartAgainToPicture(scenario);
    const Rect area = layout.FullArea();

    scenario.Step("the stick pulled");
    const TopLevel page = realrun::WaitForPlayerWindow(scenario, "Layer", "the no-stick page", 120);
    scenario.Check(page.rect == area, "the no-stick page over the video area " + area.Text() +
                                          " (it is at " + page.rect.Text() + ")");
    scenario.Save(scenario.Shot(), "no-stick");

    scenario.Step("the stick back");
    scenario.WaitFor("the no-stick page to go", 120,
                     [&] { return !realrun::PlayerWindow(scenario, "Layer"); });
    realrun::WaitForMovingPicture(scenario, layout, "picture-back", 180);
    return scenario.Finish();
}
