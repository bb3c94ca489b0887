// Moving a top-level window so that the X server has it where it was sent,
// whatever Qt believed of its position at the time.
//
// Qt drops a move to the position it believes a window at. That belief is
// the last position the window manager announced, and the window manager
// announces every request in turn: after a quick series of moves (a drag,
// then the placement from the main window's last place) the notice of an
// older request can tell Qt the window stands where a newer move wants it
// while the request of a move in between is still on its way. Qt then drops
// the newer move, the request in between is carried out, and the window
// stays where no one wants it: an overlay a drag step behind its main
// window.
#ifndef TAVELLO_MAINWINDOW_TOP_LEVEL_MOVE_H
#define TAVELLO_MAINWINDOW_TOP_LEVEL_MOVE_H

class QPoint;
class QWidget;

// Moves the top-level window to; when Qt would not ask the server to (it
// believes the window there already), asks the server itself, so that the
// last request for the window's place is always the one for `to`.
void MoveTopLevel(QWidget &window, const QPoint &to);

#endif
