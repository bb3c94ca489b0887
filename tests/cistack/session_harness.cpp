// The session task with recording stand-ins on both sides.
#include "session_harness.h"

#include "itc_timer.h"
#include "quiet_threads.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_task.h"

namespace tavello::test {

namespace {

// Places the session task between two recorders, one in the place of the physical task and one in
// the place of the proxy. Helpers named after a side build a message as that side would send it,
// the next ones take what the session task sent, and requestSession and openLocalSession chain
// both into a handshake. SetUp creates the recorders before the session task, so that its sends
// find receivers. Timers are optional: advance needs the clock that startTimers creates.
uint32_t createCiTask(const char *name, SM_TaskBody body, uint32_t aid) {
    return SM_CreateTask(name, body, nullptr, 0, 0x20000, 80, QUEUE_WAIT, sizeof(xmsg),
                         ITC_QUEUE_SLOTS, 1, aid);
}

} // namespace

// The length 4 covers the resource id, high byte first: 0x00010041 gives 91 04 00 01 00 41.
Bytes openSessionRequest(uint32_t ressId) {
    Bytes spdu = {0x91, 0x04, 0, 0, 0, 0};
    SM_WriteU32BE(spdu.data() + 2, ressId);
    return spdu;
}

void SessionHarness::SetUp() {
    ASSERT_EQ(0, SM_Init());
    physical_ = std::make_unique<XmsgRecorder>(PHYS_TASK, "fake_physical");
    proxy_ = std::make_unique<XmsgRecorder>(RM_TASK, "fake_rm");
    ASSERT_NE(0u, createCiTask("session", session, SESS_TASK));
}

void SessionHarness::startTimers() {
    // The clock comes before the timer task, so that the task sleeps on test time from its first
    // tick.
    clock_ = std::make_unique<os::ScopedTestClock>();
    ASSERT_NE(0u, createCiTask("itc_timer_thread", itc_timer_thread, TIMER_TASK));
    ASSERT_TRUE((*clock_)->waitForSleepers(1));
}

void SessionHarness::advance(uint64_t ms) {
    // The session task sends a message before it arms the timer that goes
    // with it, so time moves on only once it waits for its next message.
    ASSERT_TRUE(os::WaitForOtherThreads(std::chrono::milliseconds(kTickSettleMs)));
    // The timer task counts ticks, so each one must be seen before the next.
    (*clock_)->advanceInSteps(ms, ITC_TIMER_TICK_MS, kTickSettleMs);
}

void SessionHarness::fromModule(const Bytes &spdu, uint8_t tcid) {
    xmsg msg{};
    msg.type = SPDU;
    msg.sndrcver = ITC_SNDRCVER(PHYS_TASK, SESS_TASK);
    msg.m_bd.spdu.tcid = tcid;
    msg.m_bd.spdu.pbSpdu = heapCopy(spdu);
    msg.m_bd.spdu.length = static_cast<uint32_t>(spdu.size());
    ASSERT_EQ(1, ITC_SendXmsg(&msg));
}

void SessionHarness::fromPhysical(uint8_t type, uint8_t tcid) {
    xmsg msg{};
    msg.type = type;
    msg.sndrcver = ITC_SNDRCVER(PHYS_TASK, SESS_TASK);
    msg.m_bd.connection.tcid = tcid;
    ASSERT_EQ(1, ITC_SendXmsg(&msg));
}

// Takes the message by value, since it fills in the addressing itself; callers set only type and
// body.
void SessionHarness::fromProxy(xmsg msg) {
    msg.sndrcver = ITC_SNDRCVER(RM_TASK, SESS_TASK);
    ASSERT_EQ(1, ITC_SendXmsg(&msg));
}

void SessionHarness::proxyAnswers(uint16_t ssnb, uint8_t status, uint8_t rtcid, uint32_t ressId) {
    xmsg msg{};
    msg.type = RM_OPEN_SS_RSP;
    msg.m_bd.rm_open_rsp = {ssnb, status, rtcid, ressId};
    fromProxy(msg);
}

void SessionHarness::proxyCloses(uint16_t ssnb) {
    xmsg msg{};
    msg.type = RM_CLOSE_SS;
    msg.m_bd.session_event.ssnb = ssnb;
    fromProxy(msg);
}

void SessionHarness::proxySendsApdu(uint16_t ssnb, const Bytes &apdu) {
    xmsg msg{};
    msg.type = APDU;
    msg.m_bd.apdu.ssnb = ssnb;
    msg.m_bd.apdu.pbApdu = heapCopy(apdu);
    msg.m_bd.apdu.length = static_cast<uint32_t>(apdu.size());
    fromProxy(msg);
}

// If nothing arrives, the check fails but does not stop the test. The value 0x41 means sent by the
// session task, 4, to the physical task, 1.
Bytes SessionHarness::nextSpdu(uint8_t *tcid) {
    RecordedXmsg record{};
    EXPECT_TRUE(physical_->next(record)) << "no SPDU towards the module";
    EXPECT_EQ(SPDU, record.msg.type);
    EXPECT_EQ(0x41, record.msg.sndrcver);
    if (tcid != nullptr) {
        *tcid = record.msg.m_bd.spdu.tcid;
    }
    return record.pdu;
}

RecordedXmsg SessionHarness::nextToProxy() {
    RecordedXmsg record{};
    EXPECT_TRUE(proxy_->next(record)) << "no message to the proxy";
    EXPECT_EQ(0x45, record.msg.sndrcver);
    return record;
}

void SessionHarness::expectClosedToProxy(uint16_t ssnb) {
    const RecordedXmsg closed = nextToProxy();
    EXPECT_EQ(RM_SS_CLOSED, closed.msg.type);
    EXPECT_EQ(ssnb, closed.msg.m_bd.session_event.ssnb);
}

uint16_t SessionHarness::requestSession(uint32_t ressId, uint8_t tcid) {
    fromModule(openSessionRequest(ressId), tcid);
    const RecordedXmsg request = nextToProxy();
    EXPECT_EQ(RM_OPEN_SS_REQ, request.msg.type);
    // The session task chooses the number, so it is read from its request to the proxy.
    return request.msg.m_bd.session_request.ssnb;
}

uint16_t SessionHarness::openLocalSession(uint32_t ressId, uint8_t tcid) {
    const uint16_t ssnb = requestSession(ressId, tcid);
    proxyAnswers(ssnb, SS_OK, 0, ressId);
    // The response SPDU and RM_SS_OPENED are both taken off, so the next read by a test starts
    // after the opening.
    nextSpdu();
    EXPECT_EQ(RM_SS_OPENED, nextToProxy().msg.type);
    return ssnb;
}

} // namespace tavello::test
