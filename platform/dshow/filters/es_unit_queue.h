// The queue between the push demultiplexer's input and one of its output
// pins: each output delivers on a thread of its own, so a renderer that
// waits for a presentation time holds up only its own stream. Bounded in
// units and bytes; a full queue makes the producer wait.
#ifndef TAVELLO_DSHOW_FILTERS_ES_UNIT_QUEUE_H
#define TAVELLO_DSHOW_FILTERS_ES_UNIT_QUEUE_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace tavello::filters {

struct QueuedUnit {
    std::vector<uint8_t> data;
    std::optional<int64_t> time;
    bool discontinuity;
    bool endOfStream; // no data: the stream ends here
};

class EsUnitQueue {
public:
    EsUnitQueue(size_t maxUnits, size_t maxBytes);

    // Accepting units again (a run starts); starts empty.
    void Open();
    // Wakes every waiter: Push refuses and Pop gives nothing until Open.
    void Close();
    // Waits while full; false when closed.
    bool Push(QueuedUnit unit);
    // Waits while empty; nothing when closed.
    std::optional<QueuedUnit> Pop();
    // Drops what is queued.
    void Clear();

private:
    bool FullLocked() const;

    const size_t maxUnits_;
    const size_t maxBytes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QueuedUnit> units_;
    size_t bytes_ = 0;
    bool open_ = false;
};

} // namespace tavello::filters

#endif
