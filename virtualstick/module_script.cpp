/*
 * Records each batch of host bytes as timed APDUs and then hands them to the derived script's
 * hooks. Session number, log and close count share one mutex, which is released before a hook
 * runs.
 */
#include "module_script.h"

#include "clock.h"

namespace tavello::vstick {

void RecordingScript::opened(ModuleSessions &sessions, uint16_t ssnb) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set before onOpened, because a hook may call session(), as the MMI script does through
        // show().
        session_ = ssnb;
    }
    onOpened(sessions, ssnb);
}

// Bytes that do not split into APDUs are recorded as one APDU of tag 0.
void RecordingScript::apdu(ModuleSessions &sessions, uint16_t ssnb,
                           const std::vector<uint8_t> &bytes) {
    const uint64_t now = os::currentClock().nowMs();
    const auto apdus = apdu::decodeAll(bytes.data(), bytes.size());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!apdus) {
            received_.push_back({now, ssnb, 0, bytes});
            return;
        }
        for (const apdu::Apdu &one : *apdus) {
            received_.push_back({now, ssnb, one.tag, one.body});
        }
    }
    // A second pass without the lock: handlers call session(), which takes the same non-recursive
    // mutex. The whole batch is already recorded by then.
    for (const apdu::Apdu &one : *apdus) {
        onApdu(sessions, ssnb, one);
    }
}

void RecordingScript::closed(uint16_t ssnb) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A close for another session number leaves the current one in place but still counts.
    if (session_ == ssnb) {
        session_.reset();
    }
    ++closes_;
}

std::vector<ReceivedApdu> RecordingScript::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

std::vector<ReceivedApdu> RecordingScript::received(uint32_t tag) const {
    std::vector<ReceivedApdu> matching;
    // received() locks and returns a copy, so its elements can be moved from; locking here too
    // would deadlock.
    for (ReceivedApdu &one : received()) {
        if (one.tag == tag) {
            matching.push_back(std::move(one));
        }
    }
    return matching;
}

std::optional<uint16_t> RecordingScript::session() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return session_;
}

size_t RecordingScript::closes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return closes_;
}

bool RecordingScript::send(ModuleSessions &sessions, uint16_t ssnb, uint32_t tag,
                           const std::vector<uint8_t> &body) {
    return sessions.sendApdu(ssnb, apdu::encode(tag, body));
}

} // namespace tavello::vstick
