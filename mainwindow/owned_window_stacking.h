// The stacking a window manager keeps for the player's windows, kept by the
// program itself on an X server without one: a window shown or raised goes
// on top of the player's windows (never over another program's window that
// lies over the player), and the main window stays below the windows it
// owns (the overlays are windows of their own, transient for it) whatever
// raises or lowers them. Without it the server keeps the order in which the native
// windows were made, and a raise of the main window (a lost signal brings
// the player to the front) would hide every overlay shown then or later.
#ifndef TAVELLO_MAINWINDOW_OWNED_WINDOW_STACKING_H
#define TAVELLO_MAINWINDOW_OWNED_WINDOW_STACKING_H

#include <QObject>

class QWidget;

class OwnedWindowStacking : public QObject {
public:
    // Watches every window of the application from now on, while owner
    // lives; does nothing while a window manager runs.
    explicit OwnedWindowStacking(QWidget &owner);
    ~OwnedWindowStacking() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Restack(QWidget &changed, bool shown);

    QWidget &owner_;
    bool restacking_ = false;
};

#endif
