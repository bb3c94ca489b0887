// The one-shot threads through which the status layer and the start screen
// switch their pages: the view stores its mode, hides every page's contents
// and starts a worker; the worker's resultReady, queued to the GUI thread,
// makes the view show the page of the mode stored at that moment. The
// switch thus happens in a later turn of the event loop, after the hide.
// A worker deletes itself after it has run; no view keeps a pointer to it.
#ifndef TAVELLO_VIEWS_START_PAGE_SWITCH_WORKER_H
#define TAVELLO_VIEWS_START_PAGE_SWITCH_WORKER_H

#include <QPointer>
#include <QThread>

#include <atomic>

// The body the two workers share: sleep 20 microseconds, then emit.
class PageSwitchWorker : public QThread {
    Q_OBJECT

public:
    ~PageSwitchWorker() override;

    // Workers made and not yet deleted, in the whole process.
    static int LiveCount();

signals:
    void resultReady();

protected:
    PageSwitchWorker();
    void run() override;

private:
    static std::atomic<int> s_live;
};

// The status layer's worker.
class WorkerThread : public PageSwitchWorker {
    Q_OBJECT

public:
    WorkerThread() = default;
};

// The start screen's worker.
class InitWorkerThread : public PageSwitchWorker {
    Q_OBJECT

public:
    InitWorkerThread() = default;
};

// Starts a new worker whose resultReady runs the view's slot, queued onto
// the GUI thread, unless the view has gone by then; the worker deletes
// itself when it has finished. The connection's receiver is the worker
// itself (it lives on the GUI thread): a view destroyed while the worker
// emits would otherwise tear down the connection from the GUI thread
// while the worker's thread is using it, and Qt then can lose it.
template <typename Worker, typename View>
void StartPageSwitchWorker(View *view, void (View::*handleResults)()) {
    auto *worker = new Worker();
    const QPointer<View> target(view);
    QObject::connect(
        worker, &PageSwitchWorker::resultReady, worker,
        [target, handleResults] {
            if (!target.isNull()) {
                (target.data()->*handleResults)();
            }
        },
        Qt::QueuedConnection);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::InheritPriority);
}

#endif
