// Waiting on a thread that runs a Qt event loop: the events are handled
// while the wait lasts, so that queued signals, timers and deferred page
// switches run. A wait names what it waits for; on a time-out the name and
// the time waited are printed (as WaitUntil prints them). Before a check
// that something did not happen, SettleThreadsAndEvents lets everything on
// its way arrive first.
#ifndef TAVELLO_TEST_SUPPORT_WAIT_WITH_EVENTS_H
#define TAVELLO_TEST_SUPPORT_WAIT_WITH_EVENTS_H

#include "wait_until.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

namespace tavello::test {

// Handles events until condition holds or timeout passes; its last value.
inline bool WaitWithEvents(const std::string &what, const std::function<bool()> &condition,
                           std::chrono::milliseconds timeout) {
    const auto start = std::chrono::steady_clock::now();
    if (QTest::qWaitFor(condition, static_cast<int>(timeout.count()))) {
        return true;
    }
    ReportWaitTimeout(what, start, timeout);
    return false;
}

// Waits until the other threads of the process have done the work they were
// given (ThreadsSettled) and this thread has handled the events they
// posted, twice, so that what a handled event gave a thread to do has
// arrived as well. False, with after named, when the threads do not come to
// rest within timeout.
inline bool SettleThreadsAndEvents(const std::string &after, std::chrono::milliseconds timeout) {
    for (int round = 0; round < 2; ++round) {
        if (!ThreadsSettled(after, timeout)) {
            return false;
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return true;
}

// Handles events until a timer of this thread that is due after `due` has
// fired. Qt fires a thread's timers in the order they are due, so every
// timer started before with a shorter interval (a deferred hide, a second
// expiry) has fired first, however slowly a loaded machine runs them.
inline bool PassTimersDueWithin(std::chrono::milliseconds due) {
    QTimer after;
    after.setSingleShot(true);
    QSignalSpy fired(&after, &QTimer::timeout);
    after.start(static_cast<int>(due.count()) + 1);
    return fired.wait(static_cast<int>(due.count()) + 60000);
}

} // namespace tavello::test

#endif
