// The reader thread behind TsTimedRead. It lives for the rest of the
// process: a read in progress cannot be called off.
#include "ts_timed_reader.h"
#include "stick/link/ts_chunk_ring.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t kChunkCapacity = TS_CHUNK_MAX_BYTES;

class TimedReader {
public:
    uint32_t Read(uint8_t *buffer, uint32_t capacity, uint32_t timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        StartReaderLocked();
        if (!m_ready && !m_wanted) {
            m_wanted = true;
            m_changed.notify_all();
        }
        m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
            DropIfFlushedLocked();
            return m_ready || m_stopping;
        });
        if (!m_ready || m_stopping) {
            return 0;
        }
        m_ready = false;
        uint32_t length = m_length < capacity ? m_length : capacity;
        std::memcpy(buffer, m_chunk, length);
        return length;
    }

    // A stop ends the run the chunk was read for: a kept chunk is dropped,
    // and so is the one a read under way brings.
    void SetStopping(bool stopping) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = stopping;
        if (stopping) {
            m_ready = false;
            ++m_stops;
        }
        m_changed.notify_all();
    }

private:
    // A chunk taken from the ring before its last flush is of the stream
    // that was flushed (another multiplex, or a stream before a stop).
    void DropIfFlushedLocked() {
        if (m_ready && m_chunkFlushes != TS_ChunkRingFlushCount()) {
            m_ready = false;
            m_wanted = true;
            m_changed.notify_all();
        }
    }

    void StartReaderLocked() {
        if (!m_started) {
            m_started = true;
            std::thread(&TimedReader::ReaderLoop, this).detach();
        }
    }

    void ReaderLoop() {
        for (;;) {
            uint32_t stops = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_wanted; });
                stops = m_stops;
            }
            const uint32_t flushes = TS_ChunkRingFlushCount();
            uint32_t length = 0;
            TsDataSourceRead(&length, m_incoming);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (stops != m_stops || flushes != TS_ChunkRingFlushCount()) {
                continue; // of before the stop or the flush: read again
            }
            m_chunkFlushes = flushes;
            m_length = length < kChunkCapacity ? length : kChunkCapacity;
            std::memcpy(m_chunk, m_incoming, m_length);
            m_wanted = false;
            m_ready = true;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_wanted = false; // a read is asked for or running
    bool m_ready = false;  // m_chunk holds a read not yet taken
    bool m_stopping = false;
    uint32_t m_stops = 0;        // stops so far
    uint32_t m_chunkFlushes = 0; // ring flushes before m_chunk was read
    uint32_t m_length = 0;
    uint8_t m_chunk[kChunkCapacity];
    uint8_t m_incoming[kChunkCapacity]; // written by the reader thread only
};

TimedReader &Reader() {
    // Never destroyed: the reader thread may still be inside a read at exit.
    static TimedReader *reader = new TimedReader;
    return *reader;
}

} // namespace

uint32_t TsTimedRead(uint8_t *buffer, uint32_t capacity, uint32_t timeoutMs) {
    return Reader().Read(buffer, capacity, timeoutMs);
}

void TsTimedReadSetStopping(bool stopping) {
    Reader().SetStopping(stopping);
}
