// Plays a multiplex into the TS chunk ring as the stick's reader hands it
// on: 256 packets at a time, each chunk put when its last packet is due at
// the multiplex's rate, the file looped.
#ifndef TAVELLO_BENCH_RING_PLAYOUT_H
#define TAVELLO_BENCH_RING_PLAYOUT_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tavello::bench {

class RingPlayout {
public:
    RingPlayout();
    ~RingPlayout();
    RingPlayout(const RingPlayout &) = delete;
    RingPlayout &operator=(const RingPlayout &) = delete;

    // As a tuner locking on a multiplex: the ring is flushed, and the
    // stream goes on from the packet `first` of the file (kept alive by the
    // caller) at the rate.
    void Tune(const std::vector<uint8_t> *file, size_t first, uint32_t packetsPerSecond);

private:
    void Run();
    // Under the lock: the next chunk into the ring.
    void PutChunk();

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::vector<uint8_t> *file_ = nullptr;
    size_t packets_ = 0;
    size_t next_ = 0;
    uint32_t rate_ = 0;
    std::chrono::steady_clock::time_point lockedAt_;
    uint64_t sent_ = 0;
    uint64_t tunes_ = 0;
    bool stop_ = false;
    std::vector<uint8_t> chunk_;
    std::thread thread_;
};

} // namespace tavello::bench

#endif
