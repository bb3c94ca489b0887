// The living watches of clock moves.
#include "clock_move_watch.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace tavello::os {

namespace {

// The living watches; the lock is held while they are told.
struct ClockMoveWatches {
    std::mutex mutex;
    std::vector<ClockMoveWatch *> watches;
};

ClockMoveWatches &clockMoveWatches() {
    // Allocated and never deleted, so a watch destroyed during static destruction still finds the
    // mutex and the list.
    static ClockMoveWatches &watches = *new ClockMoveWatches;
    return watches;
}

} // namespace

ClockMoveWatch::ClockMoveWatch(std::function<void()> moved) : moved_(std::move(moved)) {
    ClockMoveWatches &all = clockMoveWatches();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.watches.push_back(this);
}

ClockMoveWatch::~ClockMoveWatch() {
    ClockMoveWatches &all = clockMoveWatches();
    // Taking the lock waits for tellAll(), and std::mutex is not recursive, so moved_ must not
    // itself destroy a watch.
    std::lock_guard<std::mutex> lock(all.mutex);
    all.watches.erase(std::remove(all.watches.begin(), all.watches.end(), this), all.watches.end());
}

void ClockMoveWatch::tellAll() {
    ClockMoveWatches &all = clockMoveWatches();
    std::lock_guard<std::mutex> lock(all.mutex);
    // Runs the callbacks under the lock in order of construction; the list cannot change during
    // the loop.
    for (ClockMoveWatch *watch : all.watches) {
        watch->moved_();
    }
}

} // namespace tavello::os
