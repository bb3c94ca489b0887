// Channel switching with the keys: Right steps through the demo band's
// services, across its three multiplexes and the second PLP of the middle
// one; each switch brings up the programme strip with the new channel's
// name and then the new channel's own picture: its test pattern at its
// aspect. Left goes back. The radio service after the last TV service
// shows no picture of the channel before it.
#include "demo_channel.h"
#include "player_steps.h"
#include "real_run.h"
#include "text_steps.h"

#include <string>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::ScreenImage;
using realrun::TopLevel;

namespace {

// The channel's name as the strip is read for it: without " HD", whose
// letters the OCR program confuses at the strip's size.
std::string StripName(const std::string &channel) {
    const std::string hd = " HD";
    return channel.size() > hd.size() &&
                   channel.compare(channel.size() - hd.size(), hd.size(), hd) == 0
               ? channel.substr(0, channel.size() - hd.size())
               : channel;
}

// The programme strip, brought up by the mouse in its zone at the window's
// bottom (and kept up while it stays there), names the channel; the mouse
// then rests on the picture again.
void CheckStripNames(Scenario &scenario, const MainWindowLayout &layout, const std::string &channel,
                     const std::string &shotName) {
    const Rect W = layout.Window();
    scenario.MoveMouse(W.x + 260, W.Bottom() - 60);
    const TopLevel strip =
        realrun::WaitForPlayerWindow(scenario, "ProgressView", "the programme strip", 60);
    realrun::WaitForTextInWindow(scenario, "ProgressView", StripName(channel), 60,
                                 {0, 0, strip.rect.w / 3, strip.rect.h});
    scenario.Save(scenario.Shot(), shotName + "-strip");
    realrun::RestOnPicture(scenario, layout);
}

// Presses the key: the programme strip comes up, the channel's own picture
// shows once it has gone, and the strip brought up again names the channel.
ScreenImage SwitchBy(Scenario &scenario, const MainWindowLayout &layout, const std::string &key,
                     const std::string &channel, const std::string &shotName) {
    scenario.Step(key + " to " + shotName);
    scenario.Key(key);
    realrun::WaitForPlayerWindow(scenario, "ProgressView", "the programme strip after " + key, 60);
    const ScreenImage shot = realrun::WaitForChannelPicture(scenario, layout, channel, shotName);
    CheckStripNames(scenario, layout, channel, shotName);
    return shot;
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("channel_keys", argc, argv);
    const MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    const Rect W = layout.Window();
    // The keys go to the window that has the focus: the main window,
    // clicked on its picture.
    scenario.Click(W.CentreX(), W.y + W.h / 2 - 40);
    realrun::WaitForChannelPicture(scenario, layout, "Tavello Eins HD", "Tavello Eins HD");

    SwitchBy(scenario, layout, "Right", "Tavello Zwei HD", "Tavello Zwei HD (same multiplex)");
    SwitchBy(scenario, layout, "Right", "Tavello Drei HD", "Tavello Drei HD (594 MHz)");
    SwitchBy(scenario, layout, "Right", "Rock'n'Roll HD", "Rock'n'Roll HD (594 MHz, second PLP)");
    SwitchBy(scenario, layout, "Right", "Tavello Klassik", "Tavello Klassik (690 MHz)");
    SwitchBy(scenario, layout, "Left", "Rock'n'Roll HD", "Rock'n'Roll HD again");
    const ScreenImage klassik =
        SwitchBy(scenario, layout, "Right", "Tavello Klassik", "Tavello Klassik again");

    // The top of the picture: Klassik's colour bars there stand still.
    const Rect area = layout.FullArea();
    const Rect top{area.x, area.y + area.h / 20, area.w, area.h / 6};
    scenario.Step("Right to Radio Tavello");
    scenario.Key("Right");
    realrun::WaitForPlayerWindow(scenario, "ProgressView", "the programme strip after Right", 60);
    realrun::RestOnPicture(scenario, layout);
    // The picture of the channel before, moving or frozen, gives way to the
    // radio's black video area.
    ScreenImage radio;
    scenario.WaitFor(
        "the radio service without the picture of Tavello Klassik (a black top)", 60, [&] {
            radio = scenario.Shot();
            return radio.ColourShare(top, 0x000000) > 0.9 && radio.ChangedShare(klassik, top) > 0.3;
        });
    scenario.Save(radio, "radio");
    CheckStripNames(scenario, layout, "Radio Tavello", "radio");
    return scenario.Finish();
}
