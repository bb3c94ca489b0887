// The render threads of the caption pages: a page handed over (by the
// caption task, under the worker's page mutex) waits as the pending page;
// every poll (10 ms unless a test shortens it) the thread takes the page
// handed over since the last one, if any, into its work page and renders
// it, until it is told to stop; only the latest page is ever rendered. The
// clearing (GUI thread) zeroes the controller's planes under its planes
// lock when a controller is set, then the pending page under the page
// mutex; the work page is zeroed by the render thread at its next poll. A
// subclass holds the two pages and hands its picture back with a signal of
// its own.
#ifndef TAVELLO_VIEWS_OVERLAYS_CAPTIONS_CAPTION_RENDER_THREAD_H
#define TAVELLO_VIEWS_OVERLAYS_CAPTIONS_CAPTION_RENDER_THREAD_H

#include <QThread>

#include <atomic>
#include <mutex>

class KvController;

class CaptionRenderThread : public QThread {
    Q_OBJECT

public:
    static constexpr int kPollMs = 10;

    explicit CaptionRenderThread(QObject *parent = nullptr) : QThread(parent) {}

    // run returns after the current poll.
    void StopDraw() { m_running = false; }
    void SetPollInterval(int ms) { m_pollMs = ms; }

protected:
    // Guards the pending page, the marks and what a subclass keeps beside
    // them.
    std::mutex &PageMutex() { return m_mutex; }
    // Under PageMutex(): a page was handed over.
    void MarkPending() { m_pendingMark = true; }
    // GUI thread: the clearing described above, with the controller's
    // clearing of its planes (when a controller is set). dropPending: a
    // page handed over before is not rendered (else its zeroed planes
    // are).
    void ClearPages(KvController *controller, void (KvController::*clearPlanes)(),
                    bool dropPending);
    // On the render thread: takes the page handed over since the last call,
    // if any, and renders it.
    void RenderPending();

private:
    // Under PageMutex().
    virtual void ZeroPendingPage() = 0;
    virtual void ZeroWorkPage() = 0;
    // Copies (or moves) the pending page into the work page.
    virtual void TakePendingPage() = 0;
    // On the render thread, without the mutex: renders the work page taken.
    virtual void RenderWorkPage() = 0;

    void run() override;

    std::atomic<bool> m_running{true};
    std::atomic<int> m_pollMs{kPollMs};
    std::mutex m_mutex;
    bool m_pendingMark = false;
    // The work page is zeroed by the render thread at its next poll.
    bool m_clearWork = false;
};

#endif
