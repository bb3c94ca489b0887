// The filters' locks: re-entrant, held for the scope of a CAutoLock.
#ifndef TAVELLO_DSHOW_AUTO_LOCK_H
#define TAVELLO_DSHOW_AUTO_LOCK_H

#include <mutex>

class CCritSec {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class CAutoLock {
public:
    explicit CAutoLock(CCritSec *lock) : m_lock(lock) { m_lock->Lock(); }
    ~CAutoLock() { m_lock->Unlock(); }
    CAutoLock(const CAutoLock &) = delete;
    CAutoLock &operator=(const CAutoLock &) = delete;

private:
    CCritSec *m_lock;
};

#endif
