// Channel switching with the keys: Right steps through the demo band's
// services, across its three multiplexes and the second PLP of the middle
// one; each switch brings up the programme strip with the new channel's
// data and a new moving picture. Left goes back. The radio service after
// the last TV service shows no picture of the channel before it.
#include "player_steps.h"
#include "real_run.h"

#include <string>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::ScreenImage;
using realrun::TopLevel;

namespace {

struct Switched {
    ScreenImage shot;
    Rect strip;
};

// Presses the key and waits for the strip and a picture other than the one
// before, which moves. The strip must differ from the one before. It stays
// for 5 s after the key: the look for it takes only its own rectangle, so
// that a loaded machine still sees it several times in that while.
Switched SwitchBy(Scenario &scenario, const MainWindowLayout &layout, const std::string &key,
                  const Switched &before, const std::string &name) {
    scenario.Step(key + " to " + name);
    scenario.Key(key);
    const Rect middle = layout.PictureMiddle();
    Switched now;
    scenario.WaitFor("the programme strip naming " + name + " (its pixels changed)", 60, [&] {
        const std::optional<TopLevel> strip = realrun::PlayerWindow(scenario, "ProgressView");
        if (!strip) {
            return false;
        }
        now.strip = strip->rect;
        now.shot = scenario.Shot(strip->rect);
        return before.strip.Empty() ||
               now.shot.ChangedShare(before.shot, strip->rect.Inset(8, 8)) > 0.01;
    });
    // The window goes black while the graph is rebuilt: that is not yet
    // the new channel's picture.
    scenario.WaitFor("a picture of " + name + " other than the one before", 120, [&] {
        now.shot = scenario.Shot();
        return now.shot.ColourShare(middle, 0x000000) < 0.5 &&
               now.shot.ChangedShare(before.shot, middle) > 0.3;
    });
    // Some of the band's pictures stand still (colour bars): the new
    // picture is what the switch shows.
    scenario.Save(now.shot, name);
    return now;
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("channel_keys", argc, argv);
    const MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    const Rect W = layout.Window();
    // The keys go to the window that has the focus: the main window,
    // clicked on its picture.
    scenario.Click(W.CentreX(), W.y + W.h / 2 - 40);
    realrun::RestOnPicture(scenario, layout);

    Switched at{scenario.Shot(), {}};
    const char *const names[] = {"Tavello Zwei HD (same multiplex)", "Tavello Drei HD (594 MHz)",
                                 "Rock'n'Roll HD (594 MHz, second PLP)",
                                 "Tavello Klassik (690 MHz)"};
    std::vector<Switched> seen;
    for (const char *name : names) {
        at = SwitchBy(scenario, layout, "Right", at, name);
        seen.push_back(at);
    }
    at = SwitchBy(scenario, layout, "Left", at, "Rock'n'Roll HD again");

    scenario.Step("Right twice to the radio service");
    at = SwitchBy(scenario, layout, "Right", at, "Tavello Klassik again");
    // The top of the picture: Klassik's colour bars there stand still.
    const Rect area = layout.FullArea();
    const Rect top{area.x, area.y + area.h / 20, area.w, area.h / 6};
    const ScreenImage &klassik = at.shot;
    scenario.Step("Right to Radio Tavello");
    scenario.Key("Right");
    // The picture of the channel before, moving or frozen, gives way to the
    // radio's black video area.
    ScreenImage radio;
    scenario.WaitFor(
        "the radio service without the picture of Tavello Klassik (a black top)", 60, [&] {
            radio = scenario.Shot();
            return radio.ColourShare(top, 0x000000) > 0.9 && radio.ChangedShare(klassik, top) > 0.3;
        });
    scenario.Save(radio, "radio");
    return scenario.Finish();
}
