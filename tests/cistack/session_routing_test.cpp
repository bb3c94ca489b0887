// Sessions routed to a second connection: the proxy answers that a module on
// connection 2 offers the resource, and the session layer relays between the
// asking module (connection 1) and the providing one.
#include "session_harness.h"

namespace {

using tavello::test::Bytes;
using tavello::test::SessionHarness;

constexpr uint32_t kOffered = 0x00200042;
const Bytes kCreateSession = {0x93, 0x06, 0x00, 0x20, 0x00, 0x42, 0x00, 0x21};
const Bytes kProviderAccepts = {0x94, 0x07, 0x00, 0x00, 0x20, 0x00, 0x42, 0x00, 0x21};
const Bytes kProviderRefuses = {0x94, 0x07, 0xF0, 0x00, 0x20, 0x00, 0x42, 0x00, 0x21};

class SessionRoutingTest : public SessionHarness {
protected:
    void SetUp() override {
        SessionHarness::SetUp();
        startTimers();
        fromPhysical(SS_TC_CREATED, 2);
        EXPECT_EQ(RM_TC_CREATED, nextToProxy().msg.type);
        ASSERT_EQ(1, requestSession(kOffered, 1));
        proxyAnswers(1, SS_OK, 2, kOffered);
        uint8_t tcid = 0;
        EXPECT_EQ(kCreateSession, nextSpdu(&tcid));
        EXPECT_EQ(2, tcid);
    }

    void expectSpduOn(uint8_t tcid, const Bytes &spdu) {
        uint8_t sentOn = 0;
        EXPECT_EQ(spdu, nextSpdu(&sentOn));
        EXPECT_EQ(tcid, sentOn);
    }

    // The entry is gone: no timer fires, and the next request takes entry 0.
    void expectEntryFreed() {
        advance(SESS_GUARD_TIMEOUT_MS);
        EXPECT_TRUE(physical_->quietFor());
        EXPECT_EQ(1, requestSession(kOffered, 1));
    }
};

TEST_F(SessionRoutingTest, ProviderAcceptsAndSessionRelaysBothWays) {
    fromModule(kProviderAccepts, 2);
    expectSpduOn(1, {0x92, 0x07, 0x00, 0x00, 0x20, 0x00, 0x42, 0x00, 0x01});

    fromModule({0x90, 0x02, 0x00, 0x01, 0x9F, 0x84, 0x00, 0x00}, 1);
    expectSpduOn(2, {0x90, 0x02, 0x00, 0x21, 0x9F, 0x84, 0x00, 0x00});
    fromModule({0x90, 0x02, 0x00, 0x21, 0x9F, 0x84, 0x01, 0x00}, 2);
    expectSpduOn(1, {0x90, 0x02, 0x00, 0x01, 0x9F, 0x84, 0x01, 0x00});

    // The provider closes; the asker's answer goes back to the provider.
    fromModule({0x95, 0x02, 0x00, 0x21}, 2);
    expectSpduOn(1, {0x95, 0x02, 0x00, 0x01});
    fromModule({0x96, 0x03, 0x00, 0x00, 0x01}, 1);
    expectSpduOn(2, {0x96, 0x03, 0x00, 0x00, 0x21});
    EXPECT_TRUE(proxy_->quietFor()) << "a routed session never reaches the proxy";
}

TEST_F(SessionRoutingTest, SilentProviderMakesTheAskerRefused) {
    advance(SESS_GUARD_TIMEOUT_MS);
    expectSpduOn(1, {0x92, 0x07, 0xF1, 0x00, 0x20, 0x00, 0x42, 0x00, 0x01});
}

TEST_F(SessionRoutingTest, AcceptanceAfterAskerLeftClosesTheProviderSide) {
    fromPhysical(SS_TC_DELETED, 1);
    EXPECT_EQ(RM_TC_DELETED, nextToProxy().msg.type);
    fromModule(kProviderAccepts, 2);
    expectSpduOn(2, {0x95, 0x02, 0x00, 0x21});
    fromModule({0x96, 0x03, 0x00, 0x00, 0x21}, 2);
    expectEntryFreed();
}

TEST_F(SessionRoutingTest, RefusalAfterAskerLeftFreesTheEntry) {
    fromPhysical(SS_TC_DELETED, 1);
    EXPECT_EQ(RM_TC_DELETED, nextToProxy().msg.type);
    fromModule(kProviderRefuses, 2);
    expectEntryFreed();
}

} // namespace
