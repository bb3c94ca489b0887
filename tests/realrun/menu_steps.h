// The way a user opens the main menu: the mouse at the window's left edge
// brings up the channels button, the mouse on it the main-menu button and
// the play list, a click on the main-menu button the main menu.
#ifndef TAVELLO_TESTS_REALRUN_MENU_STEPS_H
#define TAVELLO_TESTS_REALRUN_MENU_STEPS_H

#include "player_layout.h"
#include "real_run.h"

namespace realrun {

// The main menu's window once it is open (the picture playing, no other
// menu open).
TopLevel OpenMainMenu(Scenario &scenario, const MainWindowLayout &layout);

} // namespace realrun

#endif
