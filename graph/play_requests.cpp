// The play-control request FIFO.
#include "graph/play_requests.h"

#include "runtime/sm_heap.h"
#include "runtime/sm_semaphore_guard.h"

#include <cstring>

namespace {

uint32_t Next(uint32_t index) {
    // Wraps at the end of the array: 998 gives 999, and 999 gives 0.
    return (index + 1) % PLAY_CONTROL_FIFO_ENTRIES;
}

} // namespace

PlayControlFifo::PlayControlFifo() {
    SM_CreateSemaphore(&m_lock, "PlayCtrlFifo", 1);
}

// Frees the copies still waiting. It takes no lock, so both tasks must have finished with the
// FIFO.
PlayControlFifo::~PlayControlFifo() {
    for (; m_read != m_write; m_read = Next(m_read)) {
        SM_Free(m_entries[m_read].data);
    }
    SM_DeleteSemaphore(m_lock);
}

bool PlayControlFifo::Put(uint32_t cmd, const uint8_t *data, uint32_t len) {
    if (len > PLAY_REQUEST_MAX_DATA) {
        return false;
    }
    // The copy is made before the lock is taken, which keeps the allocation out of the locked
    // part.
    uint8_t *copy = nullptr;
    if (data != nullptr && len != 0) {
        copy = static_cast<uint8_t *>(SM_Malloc(len));
        if (copy != nullptr) {
            std::memcpy(copy, data, len);
        }
    }
    tavello::runtime::SemaphoreGuard guard(m_lock);
    // One entry stays free, so equal indices can only mean empty.
    if (Next(m_write) == m_read) {
        SM_Free(m_entries[m_read].data);
        m_entries[m_read] = {};
        m_read = Next(m_read);
    }
    m_entries[m_write] = {cmd, copy, copy != nullptr ? len : 0};
    m_write = Next(m_write);
    return true;
}

bool PlayControlFifo::Take(PlayRequestSlot *slot) {
    tavello::runtime::SemaphoreGuard guard(m_lock);
    if (m_read == m_write) {
        return false;
    }
    PlayControlFifoEntry &oldest = m_entries[m_read];
    if (oldest.data != nullptr && slot->data != nullptr) {
        // Fits the slot's buffer, since Put refused longer data.
        std::memcpy(slot->data, oldest.data, oldest.len);
    }
    slot->cmd = oldest.cmd;
    slot->len = oldest.len;
    SM_Free(oldest.data);
    oldest = {};
    m_read = Next(m_read);
    return true;
}

uint32_t PlayControlFifo::Waiting() {
    tavello::runtime::SemaphoreGuard guard(m_lock);
    // The size is added first to keep the unsigned difference from wrapping: write 2 and read 998
    // give 1004 % 1000 = 4.
    return (m_write + PLAY_CONTROL_FIFO_ENTRIES - m_read) % PLAY_CONTROL_FIFO_ENTRIES;
}
