// The poll loop of the caption render threads: every poll (10 ms unless a
// test shortens it) the thread renders the page handed over since the last
// one, if any, until it is told to stop; only the latest page is ever
// rendered. A subclass takes its pending page under its own mutex and
// hands its picture back with a signal of its own.
#ifndef TAVELLO_VIEWS_OVERLAYS_CAPTION_RENDER_THREAD_H
#define TAVELLO_VIEWS_OVERLAYS_CAPTION_RENDER_THREAD_H

#include <QThread>

#include <atomic>

class CaptionRenderThread : public QThread {
    Q_OBJECT

public:
    static constexpr int kPollMs = 10;

    explicit CaptionRenderThread(QObject *parent = nullptr) : QThread(parent) {}

    // run returns after the current poll.
    void StopDraw() { m_running = false; }
    void SetPollInterval(int ms) { m_pollMs = ms; }

protected:
    // On the render thread: renders the page handed over since the last
    // call, if any.
    virtual void RenderPending() = 0;

private:
    void run() override;

    std::atomic<bool> m_running{true};
    std::atomic<int> m_pollMs{kPollMs};
};

#endif
