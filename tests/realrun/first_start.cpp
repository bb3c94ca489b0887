// A new user's first start, offline: the welcome page's "Channel search",
// the result page ("5 channels have been found!", the five names listed)
// and its "Get started", a moving picture, and the sound going to the
// account's sound device.
#include "player_steps.h"
#include "real_run.h"

#include <string>

int main(int argc, char **argv) {
    realrun::Scenario scenario("first_start", argc, argv);
    realrun::ResultPage result;
    const realrun::MainWindowLayout layout = realrun::FirstStartToPicture(scenario, &result);

    // The result page lists the names of the services found below "Get
    // started": the demo band's five TV services.
    const realrun::Rect names{layout.FullArea().x, result.getStarted.Bottom() + 30,
                              layout.FullArea().w, 50};
    const int listed = result.shot.Runs(names, 0xffffff, 16);
    scenario.Check(listed == 5, "the names of the demo band's 5 TV services in " + names.Text() +
                                    " of the result page (" + std::to_string(listed) +
                                    " names are there)");

    scenario.Step("sound");
    // The account's default ALSA device plays at a card's rate: two
    // seconds with a tone, on top of what was heard before.
    const double heard = scenario.Sound().LoudSeconds();
    scenario.WaitFor("two seconds of sound, not silence, on the account's sound device", 60,
                     [&] { return scenario.Sound().LoudSeconds() > heard + 2.0; });
    return scenario.Finish();
}
