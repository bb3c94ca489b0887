// The proxy between a recording session stand-in and recording resources.
#include "proxy_harness.h"

#include "app_proxy.h"

#include "runtime/sm_task.h"

namespace tavello::test {

void ProxyHarness::SetUp() {
    ASSERT_EQ(0, SM_Init());
    session_ = std::make_unique<XmsgRecorder>(SESS_TASK, "fake_session");
    installResourceStandIns();
    ASSERT_NE(0u, SM_CreateTask("rm", appproxy_task, nullptr, 0, 0x80000, 80, QUEUE_WAIT,
                                sizeof(xmsg), ITC_QUEUE_SLOTS, 1, RM_TASK));
}

void ProxyHarness::fromSession(xmsg msg) {
    msg.sndrcver = ITC_SNDRCVER(SESS_TASK, RM_TASK);
    ASSERT_EQ(1, ITC_SendXmsg(&msg));
}

void ProxyHarness::requestOpen(uint16_t ssnb, uint32_t ressId, uint8_t tcid) {
    xmsg msg{};
    msg.type = RM_OPEN_SS_REQ;
    // The initialiser is positional and starts with tcid, unlike the parameter list.
    msg.m_bd.session_request = {tcid, ssnb, ressId};
    fromSession(msg);
}

void ProxyHarness::sessionOpened(uint16_t ssnb, uint8_t tcid) {
    xmsg msg{};
    msg.type = RM_SS_OPENED;
    msg.m_bd.session_event = {ssnb, tcid};
    fromSession(msg);
}

void ProxyHarness::sessionClosed(uint16_t ssnb) {
    xmsg msg{};
    msg.type = RM_SS_CLOSED;
    msg.m_bd.session_event = {ssnb, 0};
    fromSession(msg);
}

void ProxyHarness::connectionDeleted(uint8_t tcid) {
    xmsg msg{};
    msg.type = RM_TC_DELETED;
    msg.m_bd.connection.tcid = tcid;
    fromSession(msg);
}

void ProxyHarness::apduFromModule(uint16_t ssnb, const std::vector<uint8_t> &apdu) {
    xmsg msg{};
    msg.type = APDU;
    msg.m_bd.apdu.ssnb = ssnb;
    // The message carries a pointer to the bytes, and the task "rm" reads them after this call has
    // returned. The heap copy keeps them independent of the caller's vector.
    msg.m_bd.apdu.pbApdu = heapCopy(apdu);
    msg.m_bd.apdu.length = static_cast<uint32_t>(apdu.size());
    fromSession(msg);
}

RecordedXmsg ProxyHarness::nextToSession() {
    RecordedXmsg record{};
    EXPECT_TRUE(session_->next(record)) << "no message to the session layer";
    // The low digit 4 is the session task's aid, so this checks the addressing of each message
    // taken here. EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(0x54, record.msg.sndrcver);
    return record;
}

void ProxyHarness::openSession(uint16_t ssnb, uint32_t ressId, uint8_t tcid) {
    requestOpen(ssnb, ressId, tcid);
    const RecordedXmsg answer = nextToSession();
    ASSERT_EQ(RM_OPEN_SS_RSP, answer.msg.type);
    ASSERT_EQ(SS_OK, answer.msg.m_bd.rm_open_rsp.status);
    sessionOpened(ssnb, tcid);
    // The opened report reaches the resource on another task, so a test that went on at once could
    // overtake it.
    ASSERT_TRUE(waitForHandled([&](const HandledXmsg &handled) {
        return handled.msg.type == APP_SS_OPENED && handled.msg.m_bd.session_event.ssnb == ssnb;
    }));
}

} // namespace tavello::test
