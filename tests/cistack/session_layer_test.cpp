// The session layer against stand-ins of the physical layer and the proxy:
// the SPDUs it writes, byte for byte, and the messages the proxy receives.
#include "refused_itc_posts.h"
#include "session_harness.h"
#include "trace_capture.h"

namespace {

using tavello::test::Bytes;
using tavello::test::openSessionRequest;
using tavello::test::RecordedXmsg;
using tavello::test::SessionHarness;
using tavello::test::TraceCapture;

constexpr uint32_t kResourceManager = 0x00010041;

using SessionLayerTest = SessionHarness;

TEST_F(SessionLayerTest, ModuleOpensSessionToHostResource) {
    // Tag 0x91, length 4, then the resource identifier with its high byte first: 00 01 00 41 is
    // kResourceManager.
    fromModule({0x91, 0x04, 0x00, 0x01, 0x00, 0x41});

    const RecordedXmsg request = nextToProxy();
    ASSERT_EQ(RM_OPEN_SS_REQ, request.msg.type);
    EXPECT_EQ(1, request.msg.m_bd.session_request.tcid);
    EXPECT_EQ(1, request.msg.m_bd.session_request.ssnb);
    EXPECT_EQ(kResourceManager, request.msg.m_bd.session_request.ressId);

    proxyAnswers(1, SS_OK, 0, kResourceManager);
    uint8_t tcid = 0;
    // After tag 0x92 and length 7 come one status byte (SS_OK goes out as 0x00), the four resource
    // bytes and the session number 00 01.
    EXPECT_EQ((Bytes{0x92, 0x07, 0x00, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01}), nextSpdu(&tcid));
    EXPECT_EQ(1, tcid);
    const RecordedXmsg opened = nextToProxy();
    ASSERT_EQ(RM_SS_OPENED, opened.msg.type);
    EXPECT_EQ(1, opened.msg.m_bd.session_event.ssnb);
    EXPECT_EQ(1, opened.msg.m_bd.session_event.tcid);
}

TEST_F(SessionLayerTest, RefusedOpenIsAnsweredAndFreesTheEntry) {
    const uint16_t ssnb = requestSession(kResourceManager);
    proxyAnswers(ssnb, SS_NOT_ALLOCATED, 0, kResourceManager);
    // SS_NOT_ALLOCATED goes out as status 0xF0, and the refusal still carries the number the
    // request had been given.
    EXPECT_EQ((Bytes{0x92, 0x07, 0xF0, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01}), nextSpdu());
    EXPECT_EQ(1, requestSession(kResourceManager)) << "entry 0 is free again";
}

TEST_F(SessionLayerTest, ThirtyThirdOpenRequestIsRefusedWithUnavailable) {
    // None of these requests is answered, yet each one holds an entry, so the loop fills the table
    // and the numbers run from 1 upwards.
    for (uint16_t n = 1; n <= SESS_MAX_SESSIONS; ++n) {
        ASSERT_EQ(n, requestSession(kResourceManager));
    }
    fromModule(openSessionRequest(0x00400041));
    // With no entry there is no number to give: the refusal has status 0xF1 and session number 0,
    // and the proxy is not asked at all.
    EXPECT_EQ((Bytes{0x92, 0x07, 0xF1, 0x00, 0x40, 0x00, 0x41, 0x00, 0x00}), nextSpdu());
    EXPECT_TRUE(proxy_->quietFor());
}

TEST_F(SessionLayerTest, SessionNumberSpduReachesProxyAsApdu) {
    TraceCapture trace;
    const uint16_t ssnb = openLocalSession(kResourceManager);
    ASSERT_EQ(1, ssnb);

    // The four bytes 90 02 00 01 name the session; only what follows them is handed to the proxy.
    fromModule({0x90, 0x02, 0x00, 0x01, 0x9F, 0x80, 0x10, 0x00});
    const RecordedXmsg apdu = nextToProxy();
    ASSERT_EQ(APDU, apdu.msg.type);
    EXPECT_EQ(1, apdu.msg.m_bd.apdu.ssnb);
    EXPECT_EQ((Bytes{0x9F, 0x80, 0x10, 0x00}), apdu.pdu);

    fromModule({0x90, 0x02, 0x00, 0x07, 0x9F, 0x80, 0x10, 0x00});
    // Waiting for the trace line first makes sure the SPDU has been handled; otherwise the silence
    // checked next could just mean it was still queued.
    EXPECT_TRUE(trace.waitFor("Unknown ssnb 7"));
    EXPECT_TRUE(proxy_->quietFor());
}

TEST_F(SessionLayerTest, ApduFromProxyGoesOutAsSessionNumberSpdu) {
    const uint16_t ssnb = openLocalSession(kResourceManager);
    proxySendsApdu(ssnb, {0x9F, 0x80, 0x10, 0x00});
    EXPECT_EQ((Bytes{0x90, 0x02, 0x00, 0x01, 0x9F, 0x80, 0x10, 0x00}), nextSpdu());
}

TEST_F(SessionLayerTest, ApduTooLongForOneSpduIsDropped) {
    TraceCapture trace;
    const uint16_t ssnb = openLocalSession(kResourceManager);
    // The session number header takes 4 bytes, so this APDU is one byte longer than an SPDU can
    // carry.
    proxySendsApdu(ssnb, Bytes(SESS_MAX_SPDU_LENGTH - 4 + 1, 0xAB));
    EXPECT_TRUE(trace.waitFor("too long"));
    proxySendsApdu(ssnb, Bytes(SESS_MAX_SPDU_LENGTH - 4, 0xAB));
    // The first SPDU to arrive is the one that fits exactly, which also shows that nothing was
    // written for the longer APDU.
    EXPECT_EQ(size_t{SESS_MAX_SPDU_LENGTH}, nextSpdu().size());
}

TEST_F(SessionLayerTest, ModuleClosesSession) {
    const uint16_t ssnb = openLocalSession(kResourceManager);
    fromModule({0x95, 0x02, 0x00, 0x01});
    EXPECT_EQ((Bytes{0x96, 0x03, 0x00, 0x00, 0x01}), nextSpdu());
    expectClosedToProxy(ssnb);
    EXPECT_EQ(1, requestSession(kResourceManager)) << "entry 0 is free again";
}

TEST_F(SessionLayerTest, ResourceCloseWithoutAnswerEndsAfterGuardTime) {
    startTimers();
    const uint16_t ssnb = openLocalSession(kResourceManager);
    proxyCloses(ssnb);
    EXPECT_EQ((Bytes{0x95, 0x02, 0x00, 0x01}), nextSpdu());

    // At 100 ms before the guard time the proxy must still have heard nothing; the next 100 ms
    // reach the limit exactly.
    advance(SESS_GUARD_TIMEOUT_MS - 100);
    EXPECT_TRUE(proxy_->quietFor(std::chrono::milliseconds(100)));
    advance(100);
    expectClosedToProxy(ssnb);
    EXPECT_EQ(1, requestSession(kResourceManager)) << "entry 0 is free again";
}

TEST_F(SessionLayerTest, ResourceCloseAnsweredByModule) {
    startTimers();
    const uint16_t ssnb = openLocalSession(kResourceManager);
    proxyCloses(ssnb);
    nextSpdu();
    fromModule({0x96, 0x03, 0x00, 0x00, 0x01});
    expectClosedToProxy(ssnb);
    // A timer still running would now report the same session closed a second time.
    advance(SESS_GUARD_TIMEOUT_MS);
    EXPECT_TRUE(proxy_->quietFor()) << "the guard timer was stopped";
}

// The proxy cannot be told that a session closed: the entry stays, so that
// its number is not given to a new session while the proxy holds it open,
// and the report goes out at the next time-out of the guard timer.
TEST_F(SessionLayerTest, AClosedSessionStaysUntilTheProxyHeardOfIt) {
    startTimers();
    const uint16_t ssnb = openLocalSession(kResourceManager);
    proxyCloses(ssnb);
    nextSpdu();
    tavello::test::RefuseItcPosts(RM_SS_CLOSED);
    fromModule({0x96, 0x03, 0x00, 0x00, 0x01});
    // The module has already answered the close, but the number must not be reused yet, so this
    // request has to get another entry.
    EXPECT_NE(ssnb, requestSession(0x00020041)) << "the closing entry was freed";
    // Posting works again before the clock moves, because the report is only tried again when the
    // guard timer runs out.
    tavello::test::RefuseItcPosts(0);
    advance(SESS_GUARD_TIMEOUT_MS);
    expectClosedToProxy(ssnb);
    EXPECT_EQ(ssnb, requestSession(kResourceManager)) << "the entry is free again";
}

TEST_F(SessionLayerTest, ConnectionLossFreesSessionsAndReportsOnlyClosingOnes) {
    startTimers();
    const uint16_t active = openLocalSession(kResourceManager);
    const uint16_t closing = openLocalSession(0x00020041);
    requestSession(0x00030041); // left in SESS_OPEN
    proxyCloses(closing);
    nextSpdu();

    fromPhysical(SS_TC_DELETED, 1);
    // Of the three sessions only the closing one is reported, and before the connection itself:
    // the very next message is RM_TC_DELETED, so the active and the unanswered one get no report
    // of their own.
    expectClosedToProxy(closing);
    const RecordedXmsg deleted = nextToProxy();
    ASSERT_EQ(RM_TC_DELETED, deleted.msg.type);
    EXPECT_EQ(1, deleted.msg.m_bd.connection.tcid);

    EXPECT_EQ(active, requestSession(kResourceManager)) << "every entry is free again";
    advance(SESS_GUARD_TIMEOUT_MS);
    EXPECT_TRUE(proxy_->quietFor()) << "no timer outlives its entry";
}

TEST_F(SessionLayerTest, MalformedSpdusAreDroppedWithoutAnswer) {
    TraceCapture trace;
    // The last three are a create request, which the session layer writes to modules but does not
    // accept from them, a session number cut off after one of its two bytes, and a tag without a
    // length.
    const std::vector<Bytes> malformed = {
        {0x91, 0x04, 0x00, 0x01, 0x00, 0x41, 0x00}, // one byte too many
        {0x91, 0x05, 0x00, 0x01, 0x00, 0x41},       // wrong length field
        {0x93, 0x06, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01},
        {0x90, 0x02, 0x00},
        {0x95},
    };
    for (const Bytes &spdu : malformed) {
        fromModule(spdu);
    }
    // This response is well formed but not one the host may receive. Coming last, its trace line
    // shows that all the malformed SPDUs before it have been handled, so their error lines can be
    // counted at once.
    fromModule({0x92, 0x07, 0x00, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01});
    EXPECT_TRUE(trace.waitFor("open session response only for module"));
    EXPECT_EQ(malformed.size(), trace.count("Decode Error while decoding a SPDU"));
    EXPECT_TRUE(proxy_->quietFor());
    EXPECT_TRUE(physical_->quietFor());
}

TEST_F(SessionLayerTest, ConnectionCreatedIsPassedToProxy) {
    fromPhysical(SS_TC_CREATED, 1);
    const RecordedXmsg created = nextToProxy();
    EXPECT_EQ(RM_TC_CREATED, created.msg.type);
    EXPECT_EQ(1, created.msg.m_bd.connection.tcid);
}

} // namespace
