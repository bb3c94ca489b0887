// The close button ends the player with status 0 within 5 s; the next start
// offers "Get started" on the saved list and plays the channel watched last,
// without a channel search.
#include "player_steps.h"
#include "real_run.h"

using realrun::MainWindowLayout;
using realrun::Scenario;

int main(int argc, char **argv) {
    Scenario scenario("close_and_restart", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    realrun::SecondChannelByRightKey(scenario, layout);
    realrun::CloseByButton(scenario, layout, 5);
    layout = realrun::StartAgainToPicture(scenario);
    realrun::CheckSecondChannelAgain(scenario, layout);
    realrun::CloseByButton(scenario, layout, 60);
    return scenario.Finish();
}
