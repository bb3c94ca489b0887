// The end of a system sleep, as logind announces it on the system bus
// (PrepareForSleep(false) of org.freedesktop.login1.Manager): one call per
// resume, on a thread of the watcher's own, so that a program without an
// event loop of its own hears it too; it needs a QCoreApplication. Where no
// system bus can be reached the watcher is inert. The receiver resets the
// stick on it, as after a resume the stick may not answer.
#ifndef TAVELLO_PLATFORM_DESKTOP_RESUME_WATCHER_H
#define TAVELLO_PLATFORM_DESKTOP_RESUME_WATCHER_H

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace tavello::desktop {

// The receiving end on the watcher's thread.
class ResumeListener : public QObject {
    Q_OBJECT

public:
    explicit ResumeListener(std::function<void()> onResume) : onResume_(std::move(onResume)) {}

public slots:
    void prepareForSleep(bool starting);

private:
    std::function<void()> onResume_;
};

class ResumeWatcher {
public:
    // onResume must return quickly.
    explicit ResumeWatcher(std::function<void()> onResume);
    // No call comes after the destructor returned.
    ~ResumeWatcher();

    ResumeWatcher(const ResumeWatcher &) = delete;
    ResumeWatcher &operator=(const ResumeWatcher &) = delete;

    // Whether the system bus was reached and the signal is watched.
    bool listening() const { return listening_; }

private:
    QString connectionName_;
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<ResumeListener> listener_;
    bool listening_ = false;
};

} // namespace tavello::desktop

#endif
