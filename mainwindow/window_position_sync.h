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
// show), the server's answer is final; this filter asks it then and moves
// the widget to that position when Qt holds another one.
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
