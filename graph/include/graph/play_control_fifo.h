// The request FIFO between the play-control task, which stores window
// requests, and the decoder task, which applies them one at a time: 1000
// entries, so at most 999 wait; a full FIFO drops its oldest entry.
#ifndef TAVELLO_GRAPH_PLAY_CONTROL_FIFO_H
#define TAVELLO_GRAPH_PLAY_CONTROL_FIFO_H

#include "graph/play_requests.h"
#include "runtime/sm_semaphore.h"

class PlayControlFifo {
public:
    PlayControlFifo();
    ~PlayControlFifo();
    PlayControlFifo(const PlayControlFifo &) = delete;
    PlayControlFifo &operator=(const PlayControlFifo &) = delete;

    // Stores a copy of the data (none when the length is 0 or no copy can
    // be made); false, storing nothing, for data longer than
    // PLAY_REQUEST_MAX_DATA.
    bool Put(uint32_t cmd, const uint8_t *data, uint32_t len);
    // Moves the oldest entry into the slot, whose buffer holds
    // PLAY_REQUEST_MAX_DATA bytes; false when empty.
    bool Take(PlayRequestSlot *slot);
    uint32_t Waiting();

private:
    SM_SEM m_lock = nullptr;
    PlayControlFifoEntry m_entries[PLAY_CONTROL_FIFO_ENTRIES] = {};
    uint32_t m_read = 0;
    uint32_t m_write = 0;
};

#endif
