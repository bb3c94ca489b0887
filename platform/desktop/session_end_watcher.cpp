/*
 * Carries a signal out of the handler, where very few calls are allowed, into ordinary code. The
 * handler writes one byte to a pipe, a socket notifier on the read end wakes the event loop, and
 * Drain makes one callback per byte. The handler finds the pipe through g_signalPipe, which is set
 * before the handlers are installed and cleared after the old ones are back.
 */
#include "session_end_watcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace tavello::desktop {

namespace {

constexpr int kSessionEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; -1 while no watcher exists.
volatile sig_atomic_t g_signalPipe = -1;

void OnSessionEndSignal(int signal) {
    // The handler may interrupt code that is about to look at errno, and write can change it.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (g_signalPipe >= 0) {
        // A full pipe already holds enough notices.
        [[maybe_unused]] ssize_t written = write(g_signalPipe, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

SessionEndWatcher::SessionEndWatcher(std::function<void()> onSessionEnd)
    : onSessionEnd_(std::move(onSessionEnd)) {
    int ends[2];
    // O_NONBLOCK serves both ends: the handler cannot hang on a full pipe, and the last read in
    // Drain returns -1 instead of waiting.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    g_signalPipe = writeEnd_;
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });

    struct sigaction action {};
    action.sa_handler = OnSessionEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSessionEndSignals); ++i) {
        sigaction(kSessionEndSignals[i], &action, &previous_[i]);
    }
}

SessionEndWatcher::~SessionEndWatcher() {
    // A failed pipe2 left no handlers installed, so there is nothing to undo.
    if (readEnd_ < 0) {
        return;
    }
    for (size_t i = 0; i < std::size(kSessionEndSignals); ++i) {
        sigaction(kSessionEndSignals[i], &previous_[i], nullptr);
    }
    g_signalPipe = -1;
    notifier_.reset();
    close(readEnd_);
    close(writeEnd_);
}

void SessionEndWatcher::Drain() {
    unsigned char notices[16];
    ssize_t count;
    while ((count = read(readEnd_, notices, sizeof(notices))) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            onSessionEnd_();
        }
    }
}

} // namespace tavello::desktop
