// A stand-in task on a CI aid that records every xmsg it receives, with a
// copy of the PDU the message carries (the PDU itself is freed, as a real
// receiver would).
#ifndef TAVELLO_TESTS_SUPPORT_CI_XMSG_RECORDER_H
#define TAVELLO_TESTS_SUPPORT_CI_XMSG_RECORDER_H

#include "cistack/itc.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavello::test {

struct RecordedXmsg {
    xmsg msg;                 // PDU pointer cleared
    std::vector<uint8_t> pdu; // SPDU, APDU or APP_APDU bytes
};

class XmsgRecorder {
public:
    // Creates the task; it lives for the rest of the process.
    XmsgRecorder(uint32_t aid, const char *name);

    std::vector<RecordedXmsg> messages() const;
    size_t count() const;
    // Waits (real time) until at least n messages have arrived.
    bool waitForCount(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // Waits for the next message after the ones already taken, and takes it.
    bool next(RecordedXmsg &out, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when no message beyond the taken ones arrives within the time.
    bool quietFor(std::chrono::milliseconds time = std::chrono::milliseconds(200));
    // While held the task takes nothing from its queue, so senders find it
    // full, as they would a stalled layer.
    void hold(bool held);

    struct State;

private:
    std::shared_ptr<State> state_;
    size_t taken_ = 0;
};

// The PDU bytes an xmsg carries, or none.
std::vector<uint8_t> pduOf(const xmsg &msg);
// A heap copy of bytes, as the layers pass PDUs on.
uint8_t *heapCopy(const std::vector<uint8_t> &bytes);

} // namespace tavello::test

#endif
