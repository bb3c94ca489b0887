// Tells whether the internet is reachable: a thread that looks up the
// service's web host by name once per interval and reports after every
// look-up whether any address came back.
#ifndef TAVELLO_APP_KV_NETWORK_CHECK_THREAD_H
#define TAVELLO_APP_KV_NETWORK_CHECK_THREAD_H

#include <QHostInfo>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class KvNetWorkCheckThread : public QThread {
    Q_OBJECT
public:
    // A blocking look-up of a host name.
    using Resolver = std::function<QHostInfo(const QString &hostName)>;

    static constexpr int kDefaultIntervalMs = 1000;

    explicit KvNetWorkCheckThread(QObject *parent = nullptr);
    KvNetWorkCheckThread(QObject *parent, QString hostName, Resolver resolve,
                         int intervalMs = kDefaultIntervalMs);
    // Stops the loop and waits for it.
    ~KvNetWorkCheckThread() override;

    // The loop ends before its next pass; the pass in progress still
    // reports and pauses once more. Any thread may call it.
    void Stop();

signals:
    // The result of each pass, emitted on the check thread.
    void NetworkConnect(bool connected);

protected:
    void run() override;

private:
    std::atomic<bool> m_stop{false};
    const int m_interval;
    const QString m_hostName;
    const Resolver m_resolve;
};

#endif
