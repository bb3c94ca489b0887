/*
 * Passes units between threads under one mutex. Push and Pop wait on the same condition variable,
 * so changes wake all waiters and each checks its own condition again. The queue starts closed:
 * Open must come before the first Push or Pop.
 */
#include "es_unit_queue.h"

namespace tavello::filters {

EsUnitQueue::EsUnitQueue(size_t maxUnits, size_t maxBytes)
    : maxUnits_(maxUnits), maxBytes_(maxBytes) {}

void EsUnitQueue::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    units_.clear();
    bytes_ = 0;
    open_ = true;
}

void EsUnitQueue::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Units still queued are no longer given out by Pop; Open clears them.
    open_ = false;
    changed_.notify_all();
}

// The limit is tested before adding: with 90 of 100 bytes queued, a 50-byte unit still goes in.
bool EsUnitQueue::FullLocked() const {
    // One unit always fits, however large.
    return !units_.empty() && (units_.size() >= maxUnits_ || bytes_ >= maxBytes_);
}

bool EsUnitQueue::Push(QueuedUnit unit) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !open_ || !FullLocked(); });
    if (!open_) {
        return false;
    }
    bytes_ += unit.data.size();
    units_.push_back(std::move(unit));
    changed_.notify_all();
    return true;
}

std::optional<QueuedUnit> EsUnitQueue::Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !open_ || !units_.empty(); });
    if (!open_) {
        return std::nullopt;
    }
    QueuedUnit unit = std::move(units_.front());
    units_.pop_front();
    bytes_ -= unit.data.size();
    changed_.notify_all();
    return unit;
}

void EsUnitQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    units_.clear();
    bytes_ = 0;
    changed_.notify_all();
}

} // namespace tavello::filters
