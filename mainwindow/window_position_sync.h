// Keeps Qt's idea of where the program's top-level windows lie equal to
// where the X server has them.
//
// A window manager that reparents a window into a frame of its own (openbox,
// for one) makes the frame at the screen's origin, puts the window into it,
// tells the window its size and only then moves the frame to the position
// the program asked for. Qt answers the size notice by asking the server
// where the window lies; when that question overtakes the frame's move, Qt
// records the screen's origin, and since the frame then lands where the
// window already believes to be, no later notice puts it right. A window
// shown there is drawn in its place while its QWidget::pos() says (0, 0):
// everything placed from it, moved by a drag from it or resized through it
// goes astray.
//
// Once the window manager has mapped a window (its first exposure after a
// show), the server's answer is final; this filter asks it at each exposure
// and, when Qt holds another position, tells Qt the server's rectangle with
// the notice a window manager sends when it moves a window (a synthetic
// ConfigureNotify to the window itself), asked and sent while the server is
// held so that no later notice of the window manager's comes before it. Qt
// takes it as the window's place; nothing is asked of the window manager.
// (Moving the widget there instead would ask the window manager to move the
// window back to where the server had it at the question, over a move still
// on its way, and QWidget::move drops the widget's maximised and full-screen
// states while the window keeps them, so that showNormal() then finds
// nothing to undo.)
// See docs/decisions/0029-overlays-are-top-level-windows.md.
#ifndef TAVELLO_MAINWINDOW_WINDOW_POSITION_SYNC_H
#define TAVELLO_MAINWINDOW_WINDOW_POSITION_SYNC_H

#include <QObject>
#include <QPoint>

#include <optional>

class QWindow;

class WindowPositionSync : public QObject {
public:
    // Watches the exposure of every top-level window of the application.
    explicit WindowPositionSync(QObject *parent = nullptr);
    ~WindowPositionSync() override;

    // Where the X server has the window's top-left corner on the screen;
    // nothing off X11 or when the server does not answer.
    static std::optional<QPoint> ServerPosition(const QWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif
