// The task "rm" with the host's real resources behind it and a recording
// stand-in of the session task before it. Tests play the session layer and
// the module.
#ifndef TAVELLO_TESTS_CIRESOURCE_RESOURCE_HARNESS_H
#define TAVELLO_TESTS_CIRESOURCE_RESOURCE_HARNESS_H

#include "proxy_harness.h"

#include <utility>

namespace tavello::test {

using Bytes = std::vector<uint8_t>;

// An APDU as the module and the host code it (bodies below 128 bytes).
Bytes ApduBytes(uint32_t tag, const Bytes &body = {});

class ResourceHarness : public ProxyHarness {
protected:
    void SetUp() override;

    // The status the resource answers a module's open request with.
    uint8_t openStatus(uint16_t ssnb, uint32_t ressId, uint8_t tcid = 1);
    // The resource accepts limit sessions and refuses the next with 0xF1.
    void expectSessionLimit(uint32_t ressId, uint16_t limit);
    // Opens a session the resource accepts and reports it open.
    void open(uint16_t ssnb, uint32_t ressId, uint8_t tcid = 1);
    // The next APDU the host sends to the module: {session, bytes}.
    std::pair<uint16_t, Bytes> nextApdu();
    // True when the host sends nothing more for a while.
    bool quiet() { return session_->quietFor(); }
};

} // namespace tavello::test

#endif
