// The end of the user's session on the desktop: SIGTERM, SIGINT and SIGHUP
// are turned into one call on the thread that made the watcher (the GUI
// thread), from its event loop, through a pipe that the signal handler
// writes to. The program closes its main window on it, so the normal
// shut-down follows.
#ifndef TAVELLO_PLATFORM_DESKTOP_SESSION_END_WATCHER_H
#define TAVELLO_PLATFORM_DESKTOP_SESSION_END_WATCHER_H

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tavello::desktop {

class SessionEndWatcher {
public:
    // One watcher at a time. onSessionEnd runs once per signal that came;
    // the handlers are in place when the constructor returns.
    explicit SessionEndWatcher(std::function<void()> onSessionEnd);
    // Puts the handlers that were in place before back.
    ~SessionEndWatcher();

    SessionEndWatcher(const SessionEndWatcher &) = delete;
    SessionEndWatcher &operator=(const SessionEndWatcher &) = delete;

private:
    void Drain();

    std::function<void()> onSessionEnd_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_[3];
};

} // namespace tavello::desktop

#endif
