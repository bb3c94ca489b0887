// The CI module's session layer inside the virtual stick. Once plugged, the
// module opens its sessions one resource at a time, waiting for each
// open_session_response before the next request, and hands each open
// session to the script of its resource. It answers the host's session
// requests, records every SPDU in both directions with its time, and ends
// all sessions when unplugged; a replug runs the script again.
#ifndef TAVELLO_VIRTUALSTICK_CI_SESSION_MODULE_H
#define TAVELLO_VIRTUALSTICK_CI_SESSION_MODULE_H

#include "ci_module_port.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tavello::vstick {

// One step of the module's script: a session to open.
struct SessionStep {
    uint32_t ressId = 0;
    bool omit = false;
    // Waits this long (platform clock) before the open request.
    uint32_t delayMs = 0;
    // Closes the session as soon as it is open and opens it again.
    bool closeAndReopen = false;
};

// The resources a module opens, in its order: resource manager, application
// information, CA support, date-time, MMI, host control, SAS.
std::vector<SessionStep> defaultSessionScript();

struct SpduRecord {
    enum class Direction { FromHost, ToHost };
    uint64_t timeMs; // platform clock
    Direction direction;
    std::vector<uint8_t> bytes; // empty for an empty transfer
};

// What a resource script may do with the module's sessions. Calls made from
// inside a script's callback are allowed.
class ModuleSessions {
public:
    virtual ~ModuleSessions() = default;
    // False when the session is not open or the module is unplugged.
    virtual bool sendApdu(uint16_t ssnb, const std::vector<uint8_t> &apdu) = 0;
    virtual bool closeSession(uint16_t ssnb) = 0;
    virtual bool openSession(uint32_t ressId) = 0;
    // Any bytes as one SPDU (for faults).
    virtual bool sendRaw(const std::vector<uint8_t> &spdu) = 0;
};

// The module's side of one resource. Until a resource has a script, its
// session stays open and idle.
class ResourceScript {
public:
    virtual ~ResourceScript() = default;
    virtual void opened(ModuleSessions &, uint16_t /*ssnb*/) {}
    virtual void apdu(ModuleSessions &, uint16_t /*ssnb*/, const std::vector<uint8_t> & /*apdu*/) {}
    // The session ended: closed by either side, or the module was unplugged.
    virtual void closed(uint16_t /*ssnb*/) {}
};

class CiSessionModule : public CiModule {
public:
    // Answer status for setCloseAnswer: no answer at all.
    static constexpr int kNoAnswer = -1;

    explicit CiSessionModule(std::vector<SessionStep> script = defaultSessionScript());
    // Detach the module from its device first.
    ~CiSessionModule() override;
    CiSessionModule(const CiSessionModule &) = delete;
    CiSessionModule &operator=(const CiSessionModule &) = delete;

    // Takes effect at the next plug.
    void setScript(std::vector<SessionStep> script);
    void setResourceScript(uint32_t ressId, std::shared_ptr<ResourceScript> script);
    // Status of the close_session_response to the host's close request on a
    // session of that resource (0 by default), or kNoAnswer.
    void setCloseAnswer(uint32_t ressId, int status);
    // Status of the create_session_response (0 by default).
    void setCreateSessionStatus(uint8_t status);

    ModuleSessions &sessions();
    // Open sessions: session number → resource identifier.
    std::map<uint16_t, uint32_t> openSessions() const;
    std::vector<SpduRecord> records() const;
    // Waits (real time) until the condition holds; it runs under the
    // module's lock and may call the accessors above.
    bool waitUntil(const std::function<bool()> &condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    void plugged(CiModuleOutlet &outlet) override;
    void unplugged() override;
    void hostTransfer(const uint8_t *data, size_t length) override;

    class Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace tavello::vstick

#endif
