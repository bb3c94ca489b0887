// PlayListMutex: the one lock of the play-list stores and their entries,
// shared by the GUI thread and the guide refresh thread.
//
// It is not recursive and knows the thread that holds it. Take it through
// a PlayListLock. The caller holds it for
//   - every store operation that changes a list or releases an entry
//     (PlayListDataBase::Sort and FreePlayListDataBases included);
//   - every write of a display record (ChannelsItem) of a stored entry;
//   - every read of the texts or times of a display record: a view copies
//     them with SnapshotDisplayRecord while it holds the lock;
//   - the four play-list file functions of KvPlayerManager (their
//     writer thread then writes the bytes without it).
// The stores and the file functions never take it themselves; they check
// it with Q_ASSERT, which the test build keeps. Reads of counts and entry
// pointers on the GUI thread need no lock, because only the GUI thread
// changes the structure of the lists.
#ifndef TAVELLO_APP_PLAY_LIST_MUTEX_H
#define TAVELLO_APP_PLAY_LIST_MUTEX_H

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <thread>

// A plain mutex that records its holder, so that code can check that the
// calling thread holds it. Built on std::mutex, which ThreadSanitizer sees.
class OwnerCheckedMutex {
public:
    OwnerCheckedMutex() = default;
    OwnerCheckedMutex(const OwnerCheckedMutex &) = delete;
    OwnerCheckedMutex &operator=(const OwnerCheckedMutex &) = delete;

    // Locking it twice on one thread is a fault (asserted).
    void lock();
    void unlock();
    bool isHeldByCurrentThread() const;

private:
    std::mutex mutex_;
    std::atomic<std::thread::id> owner_{std::thread::id()};
};

// Constructed before the program entry runs, alive until the process ends.
extern OwnerCheckedMutex PlayListMutex;

// Holds PlayListMutex for its scope.
class PlayListLock {
public:
    PlayListLock() { PlayListMutex.lock(); }
    ~PlayListLock() { PlayListMutex.unlock(); }
    PlayListLock(const PlayListLock &) = delete;
    PlayListLock &operator=(const PlayListLock &) = delete;
};

// The contract's check, in the test build: the caller holds PlayListMutex.
inline void AssertPlayListLocked(const char *where) {
    Q_ASSERT_X(PlayListMutex.isHeldByCurrentThread(), where, "PlayListMutex is not held");
    Q_UNUSED(where);
}

#endif
