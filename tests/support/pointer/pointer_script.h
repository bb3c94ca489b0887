// A pointer gesture played on a window as the window system plays it: each
// step is one window-level mouse event (press, move or release of the left
// button), sent from a timer of its own, so the steps go on while a drag
// runs its nested event loop (QDrag::exec). Under Xvfb the platform runs
// that loop as on a desktop.
#ifndef TAVELLO_TESTS_SUPPORT_POINTER_POINTER_SCRIPT_H
#define TAVELLO_TESTS_SUPPORT_POINTER_POINTER_SCRIPT_H

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVector>
#include <QWindow>

namespace tavello::test {

class PointerScript : public QObject {
    Q_OBJECT

public:
    // Positions are in the window's coordinates; one step every stepMs.
    explicit PointerScript(QWindow *window, int stepMs = 40);

    PointerScript &Press(const QPoint &position);
    // From the last position to position in the given number of moves.
    PointerScript &MoveTo(const QPoint &position, int moves = 6);
    PointerScript &Release(const QPoint &position);

    // Starts the steps and returns at once.
    void Play();
    // The last step has run.
    bool Finished() const { return finished_; }

private:
    enum class Kind { Press, Move, Release };
    struct Step {
        Kind kind;
        QPoint position;
    };

    void RunStep();

    QPointer<QWindow> window_;
    int stepMs_;
    QVector<Step> steps_;
    QPoint last_;
    int next_ = 0;
    bool finished_ = false;
};

} // namespace tavello::test

#endif
