// The task "session" between two recording stand-ins: the physical layer on
// aid 1 and the resource proxy on aid 5. Tests play the module (SPDUs from
// the physical side) and the proxy (answers from aid 5).
#ifndef TAVELLO_TESTS_CISTACK_SESSION_HARNESS_H
#define TAVELLO_TESTS_CISTACK_SESSION_HARNESS_H

#include "xmsg_recorder.h"

#include "session.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavello::test {

using Bytes = std::vector<uint8_t>;

// Real time a woken timer task gets to go back to sleep, even on a loaded
// machine.
inline constexpr uint32_t kTickSettleMs = 1000;

class SessionHarness : public ::testing::Test {
protected:
    void SetUp() override;

    // Starts the stack's timer task on a test clock, for the guard timers.
    void startTimers();
    // Moves the test clock on in timer ticks.
    void advance(uint64_t ms);

    void fromModule(const Bytes &spdu, uint8_t tcid = 1);
    void fromPhysical(uint8_t type, uint8_t tcid);
    void fromProxy(xmsg msg);
    void proxyAnswers(uint16_t ssnb, uint8_t status, uint8_t rtcid, uint32_t ressId);
    void proxyCloses(uint16_t ssnb);
    void proxySendsApdu(uint16_t ssnb, const Bytes &apdu);

    // The next SPDU written towards a module, with its connection.
    Bytes nextSpdu(uint8_t *tcid = nullptr);
    RecordedXmsg nextToProxy();
    // The next message to the proxy reports the session closed.
    void expectClosedToProxy(uint16_t ssnb);
    // A local session opened by the module and accepted by the proxy; the
    // messages of the exchange are taken.
    uint16_t openLocalSession(uint32_t ressId, uint8_t tcid = 1);
    // An open request that the proxy leaves unanswered; its session number.
    uint16_t requestSession(uint32_t ressId, uint8_t tcid = 1);

    std::unique_ptr<XmsgRecorder> physical_;
    std::unique_ptr<XmsgRecorder> proxy_;
    std::unique_ptr<os::ScopedTestClock> clock_;
};

Bytes openSessionRequest(uint32_t ressId);

} // namespace tavello::test

#endif
