// Whether a window manager looks after the program's top-level windows.
//
// The maximised and full-screen states a window asks for are carried out by
// the window manager; on an X server without one nobody does, and the
// window has to take the screen's rectangle itself.
#ifndef TAVELLO_MAINWINDOW_WINDOW_MANAGER_PRESENCE_H
#define TAVELLO_MAINWINDOW_WINDOW_MANAGER_PRESENCE_H

// True when a window manager runs: on X11 one that keeps its check window
// named on the root window (the window names itself as well, so a name left
// behind by a manager that ended does not count); off X11 always, since
// the windowing system places the windows there.
bool WindowManagerRuns();

#endif
