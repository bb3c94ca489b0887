// What the states of the full-window screens (the status layer and the
// start screen) share: the scale the main window hands them for a picture's
// size, and waiting for their deferred page switches.
#ifndef TAVELLO_TOOLS_VIEWSHOT_FULL_WINDOW_SCREENS_H
#define TAVELLO_TOOLS_VIEWSHOT_FULL_WINDOW_SCREENS_H

#include <QSize>

// min(width / 1920, height / 1080).
double ScaleOfPicture(const QSize &size);

// Runs the event loop until the deferred page switches have been shown (at
// most 5 s).
void WaitForPageSwitches();

#endif
