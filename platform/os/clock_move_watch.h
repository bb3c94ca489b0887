// Tells its owner of every move of a clock that moves only when told to (a
// test's clock, Clock::tellsMoves()) and of such a clock's retirement, from
// the thread that moved it, after the move, for as long as it lives. A
// thread that waits on a condition of its own for a time of the clock in
// force (a transfer's time-out, a stream's pacing) is woken by it to look at
// the time again, instead of looking every millisecond. The call is made
// without the clock's lock; the owner may lock its own state in it, as long
// as no thread holding that state makes or drops a watch.
#ifndef TAVELLO_PLATFORM_OS_CLOCK_MOVE_WATCH_H
#define TAVELLO_PLATFORM_OS_CLOCK_MOVE_WATCH_H

#include <functional>

namespace tavello::os {

class ClockMoveWatch {
public:
    explicit ClockMoveWatch(std::function<void()> moved);
    // Waits for a call in progress to end.
    ~ClockMoveWatch();
    ClockMoveWatch(const ClockMoveWatch &) = delete;
    ClockMoveWatch &operator=(const ClockMoveWatch &) = delete;

    // Called by a clock whose tellsMoves() holds, after each move and when
    // it is taken out of service: tells every living watch.
    static void tellAll();

private:
    std::function<void()> moved_;
};

} // namespace tavello::os

#endif
