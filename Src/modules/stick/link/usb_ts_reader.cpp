// The TS reader thread: reads the stream in 256-packet chunks into two
// buffers in turn and hands each chunk on unchanged.
#include "stick/link/usb_link.h"

#include "usb_link_state.h"

using tavello::stick::usbLink;

namespace {

constexpr uint32_t kReadRetryPauseMs = 5;

// Allocated once; the consumer copies a chunk before the reader comes back
// to its buffer.
uint8_t chunkBuffers[2][UCAM_TS_CHUNK_SIZE];

} // namespace

extern "C" {

void UsbTsRead_Thread(void *) {
    for (unsigned current = 0;;) {
        int count = Ucam_BulkReadTs(chunkBuffers[current], UCAM_TS_CHUNK_SIZE,
                                    tavello::stick::kTsReadTimeoutMs);
        if (count < 0) {
            SM_Sleep(kReadRetryPauseMs);
            continue;
        }
        Ucam_TsCallback callback = usbLink().tsCallback.load();
        if (callback != nullptr) {
            callback(chunkBuffers[current], static_cast<uint32_t>(count));
        }
        current ^= 1u;
    }
}

} // extern "C"
