#include "resource_harness.h"

#include "app_proxy.h"

#include "runtime/sm_task.h"

namespace tavello::test {

Bytes ApduBytes(uint32_t tag, const Bytes &body) {
    Bytes apdu = {static_cast<uint8_t>(tag >> 16), static_cast<uint8_t>(tag >> 8),
                  static_cast<uint8_t>(tag), static_cast<uint8_t>(body.size())};
    apdu.insert(apdu.end(), body.begin(), body.end());
    return apdu;
}

void ResourceHarness::SetUp() {
    ASSERT_EQ(0, SM_Init());
    session_ = std::make_unique<XmsgRecorder>(SESS_TASK, "fake_session");
    ASSERT_NE(0u, SM_CreateTask("rm", appproxy_task, nullptr, 0, 0x80000, 80, QUEUE_WAIT,
                                sizeof(xmsg), ITC_QUEUE_SLOTS, 1, RM_TASK));
}

uint8_t ResourceHarness::openStatus(uint16_t ssnb, uint32_t ressId, uint8_t tcid) {
    requestOpen(ssnb, ressId, tcid);
    const RecordedXmsg answer = nextToSession();
    EXPECT_EQ(RM_OPEN_SS_RSP, answer.msg.type);
    EXPECT_EQ(ssnb, answer.msg.m_bd.rm_open_rsp.ssnb);
    return answer.msg.m_bd.rm_open_rsp.status;
}

void ResourceHarness::expectSessionLimit(uint32_t ressId, uint16_t limit) {
    for (uint16_t ssnb = 1; ssnb <= limit; ++ssnb) {
        // No session is reported open or closed here, so an accepted request alone must already
        // hold its place in the resource.
        ASSERT_EQ(SS_OK, openStatus(ssnb, ressId)) << "session " << ssnb;
    }
    EXPECT_EQ(SS_UNAVAILABLE, openStatus(static_cast<uint16_t>(limit + 1), ressId));
}

void ResourceHarness::open(uint16_t ssnb, uint32_t ressId, uint8_t tcid) {
    ASSERT_EQ(SS_OK, openStatus(ssnb, ressId, tcid));
    sessionOpened(ssnb, tcid);
}

std::pair<uint16_t, Bytes> ResourceHarness::nextApdu() {
    const RecordedXmsg sent = nextToSession();
    EXPECT_EQ(APDU, sent.msg.type);
    return {sent.msg.m_bd.apdu.ssnb, sent.pdu};
}

} // namespace tavello::test
