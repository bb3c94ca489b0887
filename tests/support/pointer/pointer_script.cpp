/*
 * Replays a queued list of mouse actions on a window, one per timer tick. Press, MoveTo and
 * Release only append steps and can be chained; Play arms the first tick, and the steps are sent
 * once an event loop runs.
 */
#include "pointer_script.h"

#include <QTest>
#include <QTimer>

namespace tavello::test {

PointerScript::PointerScript(QWindow *window, int stepMs) : window_(window), stepMs_(stepMs) {}

PointerScript &PointerScript::Press(const QPoint &position) {
    steps_.push_back({Kind::Press, position});
    last_ = position;
    return *this;
}

PointerScript &PointerScript::MoveTo(const QPoint &position, int moves) {
    const QPoint from = last_;
    for (int i = 1; i <= moves; ++i) {
        // From (0, 0) to (100, 40) in 4 moves this queues (25, 10), (50, 20), (75, 30) and (100,
        // 40); the start itself is not repeated.
        steps_.push_back({Kind::Move, from + (position - from) * i / moves});
    }
    last_ = position;
    return *this;
}

PointerScript &PointerScript::Release(const QPoint &position) {
    steps_.push_back({Kind::Release, position});
    last_ = position;
    return *this;
}

void PointerScript::Play() {
    QTimer::singleShot(stepMs_, this, &PointerScript::RunStep);
}

void PointerScript::RunStep() {
    if (next_ >= steps_.size() || window_.isNull()) {
        finished_ = true;
        return;
    }
    // next_ advances before the event is sent, because RunStep can be entered again during a drag
    // and must then find the following step.
    const Step step = steps_[next_++];
    // The next step is due before this one is sent: a press-and-move that
    // starts a drag does not return until the drag has ended.
    QTimer::singleShot(stepMs_, this, &PointerScript::RunStep);
    switch (step.kind) {
    case Kind::Press:
        QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, step.position);
        break;
    case Kind::Move:
        QTest::mouseMove(window_, step.position);
        break;
    case Kind::Release:
        QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, step.position);
        break;
    }
}

} // namespace tavello::test
