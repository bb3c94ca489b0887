/*
 * Resolves, reports and sleeps in run() until Stop() raises the atomic flag; the destructor raises
 * it before wait(), which would otherwise never return.
 */
#include "kv_network_check_thread.h"

#include "service_hosts.h"

#include <utility>

KvNetWorkCheckThread::KvNetWorkCheckThread(QObject *parent)
    : KvNetWorkCheckThread(parent, ServiceWebHost(), &QHostInfo::fromName) {}

KvNetWorkCheckThread::KvNetWorkCheckThread(QObject *parent, QString hostName, Resolver resolve,
                                           int intervalMs)
    : QThread(parent), m_interval(intervalMs), m_hostName(std::move(hostName)),
      m_resolve(std::move(resolve)) {}

KvNetWorkCheckThread::~KvNetWorkCheckThread() {
    Stop();
    wait();
}

void KvNetWorkCheckThread::Stop() {
    m_stop.store(true);
}

void KvNetWorkCheckThread::run() {
    while (!m_stop.load()) {
        QHostInfo found = m_resolve(m_hostName);
        emit NetworkConnect(!found.addresses().isEmpty());
        // Stop() does not cut this sleep short, so destruction can take one look-up plus a full
        // interval.
        QThread::msleep(static_cast<unsigned long>(m_interval));
    }
}
