// Fuzz target for the channel scan's intake of the stick's lock answers and
// tuner status: each message is handled by the scan's state machine during
// an automatic or a manual scan, nothing is read outside the message, and
// every handler returns.
//
// Input: one byte choosing the scan (bit 0: manual), then messages of
// {kind (1 byte: bit 0 set a tuner status, else a lock answer), length
// (1 byte), data}.
#include "search_machine.h"

#include "runtime/sm.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The play task and the caption module are not linked: orders to them go
// nowhere.
extern "C" int PLAY_SendMsg(uint32_t, const void *, uint32_t) {
    return 1;
}

extern "C" int ST_StopAllCaption(void) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const bool ready = [] {
        SM_Init();
        sm_trace_set_level(TRACE_MOD_SEARCH, 0);
        return true;
    }();
    (void)ready;
    tavello::search::SearchMachine machine;
    if ((data[0] & 1) != 0) {
        const TunerBaseParam tuning{474000, 0, 0xFFFF0000u, 8, TUNER_TYPE_DVBT2, 0};
        machine.handle(SEARCH_CMD_MANUAL_LOCK, reinterpret_cast<const uint8_t *>(&tuning),
                       sizeof(tuning));
    } else {
        machine.handle(SEARCH_CMD_AUTO_LOCK, nullptr, 0);
    }
    size_t at = 1;
    while (size - at >= 2) {
        const uint32_t command =
            (data[at] & 1) != 0 ? SEARCH_CMD_LOCK_TUNER_STATUS : SEARCH_CMD_LOCK_RSP;
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        // Each message in a buffer of its own, as the task gets its copy.
        const std::vector<uint8_t> message(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        machine.handle(command, message.empty() ? nullptr : message.data(),
                       static_cast<uint32_t>(length));
        if ((data[at - 1] & 0x80) != 0) {
            machine.handle(SEARCH_CMD_MANUAL_START, nullptr, 0);
        }
    }
    return 0;
}
