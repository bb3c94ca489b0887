// The common part of the module's resource scripts: each records what the
// host sent on its sessions (with the time it arrived) and knows its open
// session; "refuse" makes it give no answer, or the negative one where the
// resource has one. Callbacks run under the module's lock; the accessors
// may be called from any thread.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_H

#include "ci_session_module.h"
#include "module_pdu_coding.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace tavello::vstick {

struct ReceivedApdu {
    uint64_t timeMs; // platform clock
    uint16_t ssnb;
    uint32_t tag;
    std::vector<uint8_t> body;
};

class RecordingScript : public ResourceScript {
public:
    explicit RecordingScript(bool refuse = false) : refuse_(refuse) {}

    void opened(ModuleSessions &sessions, uint16_t ssnb) final;
    void apdu(ModuleSessions &sessions, uint16_t ssnb, const std::vector<uint8_t> &bytes) final;
    void closed(uint16_t ssnb) final;

    // Everything the host sent, in order; or only the APDUs with that tag.
    std::vector<ReceivedApdu> received() const;
    std::vector<ReceivedApdu> received(uint32_t tag) const;
    // The session open now.
    std::optional<uint16_t> session() const;
    // Sessions that ended, by either side or by an unplug.
    size_t closes() const;
    void setRefuse(bool refuse) { refuse_ = refuse; }
    bool refuses() const { return refuse_; }

protected:
    virtual void onOpened(ModuleSessions &, uint16_t /*ssnb*/) {}
    virtual void onApdu(ModuleSessions &, uint16_t /*ssnb*/, const apdu::Apdu &) {}
    bool send(ModuleSessions &sessions, uint16_t ssnb, uint32_t tag,
              const std::vector<uint8_t> &body = {});

private:
    std::atomic<bool> refuse_;
    mutable std::mutex mutex_;
    std::vector<ReceivedApdu> received_;
    std::optional<uint16_t> session_;
    size_t closes_ = 0;
};

} // namespace tavello::vstick

#endif
