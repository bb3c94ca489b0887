/*
 * Turns a repeating timer into a stall check on the received byte count.
 */
#include "transfer_watchdog.h"

TransferWatchdog::TransferWatchdog(int intervalMs, QObject *parent)
    : QObject(parent), m_intervalMs(intervalMs) {
    connect(&m_timer, &QTimer::timeout, this, &TransferWatchdog::Tick);
}

void TransferWatchdog::Start() {
    m_timer.stop();
    m_timer.start(m_intervalMs);
}

void TransferWatchdog::Stop() {
    m_timer.stop();
    m_received = 0;
    m_receivedAtLastTick = 0;
}

// With 500 bytes reported before two ticks, the first check stores 500 and gives true; the second
// finds 500 again and gives false.
bool TransferWatchdog::Progressed() {
    if (m_received == m_receivedAtLastTick) {
        return false;
    }
    m_receivedAtLastTick = m_received;
    return true;
}
