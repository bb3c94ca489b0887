// Watches a network transfer for progress. While it runs it ticks once per
// interval; a tick that finds no more bytes received than the previous tick
// found means the transfer has stalled and is to be aborted. The first tick
// comes one interval after the start, so a transfer that received nothing
// by then has stalled too.
#ifndef TAVELLO_APP_TRANSFER_WATCHDOG_H
#define TAVELLO_APP_TRANSFER_WATCHDOG_H

#include <QObject>
#include <QTimer>

class TransferWatchdog : public QObject {
    Q_OBJECT
public:
    explicit TransferWatchdog(int intervalMs, QObject *parent = nullptr);

    // Ticks from now on; a running watchdog starts its interval again.
    void Start();
    // Stops ticking and forgets the counts.
    void Stop();
    // The received count of the transfer's latest progress report.
    void Received(qint64 bytes) { m_received = bytes; }
    // The check of one tick: whether bytes arrived since the previous one.
    bool Progressed();

signals:
    void Tick();

private:
    QTimer m_timer;
    const int m_intervalMs;
    qint64 m_received = 0;
    qint64 m_receivedAtLastTick = 0;
};

#endif
