#include "menu_steps.h"

#include "player_steps.h"

namespace realrun {

TopLevel OpenMainMenu(Scenario &scenario, const MainWindowLayout &layout) {
    const Rect W = layout.Window();
    scenario.MoveMouse(W.x + 40, W.y + W.h / 3);
    const TopLevel button = WaitForPlayerWindow(scenario, "ChannelsBt", "the channels button");
    scenario.MoveMouse(button.rect.CentreX(), button.rect.CentreY());
    const TopLevel playList = WaitForPlayerWindow(scenario, "PlayList", "the play list");
    WaitForPlayerWindow(scenario, "MainMenuButton", "the main-menu button");
    // The main-menu button's button is at the column's top left, as wide
    // as the play list is away from it and as high as the play list.
    const Rect column = layout.FullArea();
    const int buttonWidth = playList.rect.x - column.x - 2;
    scenario.Click(column.x + buttonWidth / 2, column.y + playList.rect.h / 2);
    return WaitForPlayerWindow(scenario, "MainMenu", "the main menu");
}

} // namespace realrun
