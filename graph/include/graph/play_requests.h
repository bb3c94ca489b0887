// Requests of the play-control task and the records the decoder task works
// with: its two slots and the request FIFO's entries; and the FIFO itself.
#ifndef TAVELLO_GRAPH_PLAY_REQUESTS_H
#define TAVELLO_GRAPH_PLAY_REQUESTS_H

#include "runtime/sm_semaphore.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Play-control requests (SM_TaskMsg command numbers).
enum {
    DECODER_CHANGE_VIDEO_HWD = 8,  // data: the window handle, sizeof(WId) bytes
    DECODER_CHANGE_VIDEO_SIZE = 9, // data not read
    DECODER_SHOW_VIDEO_WND = 11,
    DECODER_HIDE_VIDEO_WND = 12,
    DECODER_RESET_FILTER_GRAPH = 13, // queued by DirectShow::FilterGraphReset
    DECODER_SET_ASPECT_RATIO = 14,   // data: the 4-byte mode, queued by SetVideoAspectRatio
    // No data, to "DecoderPlay_Task": a request was stored in the FIFO. It
    // wakes the task that waits while it has nothing to do; it is no
    // decoder request and does not end a quiet period.
    DECODER_PLAY_CONTROL_WAITING = 15,
};

// The longest request data the decoder task takes; longer requests are
// refused.
#define PLAY_REQUEST_MAX_DATA 1024
#define PLAY_CONTROL_FIFO_ENTRIES 1000

// A request being worked on: command, the task's buffer, length (empty when
// 0).
typedef struct PlayRequestSlot {
    uint32_t cmd;
    uint8_t *data;
    uint32_t len;
} PlayRequestSlot;

// A waiting play-control request; the FIFO owns the copy of its data.
typedef struct PlayControlFifoEntry {
    uint32_t cmd;
    uint8_t *data;
    uint32_t len;
} PlayControlFifoEntry;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The request FIFO between the play-control task, which stores window
// requests, and the decoder task, which applies them one at a time: 1000
// entries, so at most 999 wait; a full FIFO drops its oldest entry.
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

#endif
