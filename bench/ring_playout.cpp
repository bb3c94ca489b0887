/*
 * One thread feeds the ring, timing chunks from the latest Tune; Tune and the destructor change
 * its state under the mutex and wake it.
 */
#include "ring_playout.h"

#include "stick/link/ts_chunk_ring.h"

#include <cstring>

namespace tavello::bench {
namespace {

constexpr size_t kPacketSize = 188;
constexpr uint64_t kPacketsPerChunk = 256;

} // namespace

RingPlayout::RingPlayout() : chunk_(kPacketsPerChunk * kPacketSize) {
    thread_ = std::thread(&RingPlayout::Run, this);
}

RingPlayout::~RingPlayout() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    // Joined outside the lock, because Run must retake the mutex to see stop_ and return.
    thread_.join();
}

void RingPlayout::Tune(const std::vector<uint8_t> *file, size_t first, uint32_t packetsPerSecond) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Done under the lock, so no chunk of the previous file can follow the flush.
    TS_ChunkRingFlush();
    file_ = file;
    packets_ = file->size() / kPacketSize;
    next_ = packets_ != 0 ? first % packets_ : 0;
    rate_ = packetsPerSecond;
    lockedAt_ = std::chrono::steady_clock::now();
    sent_ = 0;
    ++tunes_;
    changed_.notify_all();
}

void RingPlayout::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (file_ == nullptr || packets_ == 0 || rate_ == 0) {
            changed_.wait(lock);
            continue;
        }
        uint64_t tunes = tunes_;
        // Counted from the tune, so lateness does not add up: at 25600 packets per second chunks
        // fall due after 10 ms, 20 ms and so on.
        auto due =
            lockedAt_ + std::chrono::microseconds((sent_ + kPacketsPerChunk) * 1000000 / rate_);
        // A changed count reveals a retune even to the same file; the due time is then worked out
        // afresh.
        if (changed_.wait_until(lock, due, [&] { return stop_ || tunes_ != tunes; })) {
            continue;
        }
        PutChunk();
    }
}

void RingPlayout::PutChunk() {
    for (uint64_t i = 0; i < kPacketsPerChunk; ++i) {
        std::memcpy(chunk_.data() + i * kPacketSize, file_->data() + next_ * kPacketSize,
                    kPacketSize);
        next_ = (next_ + 1) % packets_;
    }
    TS_ChunkRingPut(chunk_.data(), static_cast<uint32_t>(chunk_.size()));
    sent_ += kPacketsPerChunk;
}

} // namespace tavello::bench
