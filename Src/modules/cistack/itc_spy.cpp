// Spy records: one PDU written as text, with its time since the stack start.
#include "cistack/itc.h"

#include "cistack/cistack_main.h"

#include "runtime/sm_time.h"

#include <cstdio>

namespace {

// Writes one PDU to a file descriptor as a text header followed by hex bytes, 16 to a line. Bad
// arguments end the call before any output.
constexpr int kMaxSpyBytes = 1024;
constexpr int kBytesPerLine = 16;

const char *recordTypeName(int recordType) {
    switch (recordType) {
    case 1:
        return "CIS";
    case 2:
        return "PDU";
    case 3:
        return "SPY";
    default:
        return "   ";
    }
}

const char *directionName(int direction) {
    switch (direction) {
    case 0:
        return "H<-M";
    case 1:
        return "H->M";
    default:
        return "   ";
    }
}

} // namespace

extern "C" void ITC_SendXpck(int fd, int recordType, int direction, const uint8_t *bytes,
                             int length) {
    // A null pointer is accepted only with length 0, and a PDU over 1024 bytes is dropped whole,
    // not cut short.
    if (fd < 0 || (bytes == nullptr && length != 0) || length < 0 || length > kMaxSpyBytes) {
        return;
    }
    dprintf(fd, "type:%s, direction:%s, time:%ld ms, data[%d]:", recordTypeName(recordType),
            directionName(direction), (long)(SM_GetTickCount() - cistack_start_tick()), length);
    dprintf(fd, "\r\n");
    for (int i = 0; i < length; ++i) {
        dprintf(fd, "0x%02x, ", bytes[i]);
        // With 20 bytes the break falls after the 16th, and the final line end closes the
        // remaining 4.
        if ((i + 1) % kBytesPerLine == 0) {
            dprintf(fd, "\r\n");
        }
    }
    dprintf(fd, "\r\n");
}
