/*
 * Passes a D-Bus signal on to a callback through an object that lives on a separate thread. The
 * constructor connects to the bus, starts the thread and only then subscribes; the slot filters
 * the signal and calls onResume_. Without a bus connection no thread or listener is made.
 */
#include "resume_watcher.h"

#include "system_bus.h"

#include <QDBusConnection>
#include <QThread>

#include <atomic>

namespace tavello::desktop {

namespace {

const char *const kLogindService = "org.freedesktop.login1";
const char *const kLogindPath = "/org/freedesktop/login1";
const char *const kLogindManager = "org.freedesktop.login1.Manager";

// Each watcher has a connection of its own, so that closing it disconnects
// only its match.
QString newConnectionName() {
    static std::atomic<int> made{0};
    return QStringLiteral("tavello-resume-%1").arg(made.fetch_add(1));
}

} // namespace

void ResumeListener::prepareForSleep(bool starting) {
    if (!starting) {
        onResume_();
    }
}

ResumeWatcher::ResumeWatcher(std::function<void()> onResume)
    : connectionName_(newConnectionName()) {
    QDBusConnection bus = connectToSystemBus(connectionName_);
    if (!bus.isConnected()) {
        return;
    }
    thread_ = std::make_unique<QThread>();
    listener_ = std::make_unique<ResumeListener>(std::move(onResume));
    // Qt queues a slot call to the thread its receiver belongs to, so this move is what makes
    // onResume_ run there.
    listener_->moveToThread(thread_.get());
    thread_->start();
    listening_ = bus.connect(kLogindService, kLogindPath, kLogindManager, "PrepareForSleep",
                             listener_.get(), SLOT(prepareForSleep(bool)));
}

ResumeWatcher::~ResumeWatcher() {
    // Closing the connection first stops new signals; the wait then lets a running callback finish
    // before the listener is destroyed.
    QDBusConnection::disconnectFromBus(connectionName_);
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
}

} // namespace tavello::desktop
