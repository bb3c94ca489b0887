// Host control: the module's tune requests reach the tune callback on the
// task "hc" while a session is recorded.
#include "resource_harness.h"
#include "trace_capture.h"
#include "wait_until.h"

#include "app_proxy.h"
#include "ciresource/hc_resource.h"

#include "runtime/sm_task.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

using tavello::test::ApduBytes;
using tavello::test::Bytes;
using tavello::test::TraceCapture;

// One call of the tune callback. The aid tells which task made the call, so comparing two records
// also checks the thread.
struct Tune {
    uint16_t networkId, originalNetworkId, tsId, serviceId;
    uint32_t aid;
    bool operator==(const Tune &other) const {
        return networkId == other.networkId && originalNetworkId == other.originalNetworkId &&
               tsId == other.tsId && serviceId == other.serviceId && aid == other.aid;
    }
};

// Guards g_tunes: the callback appends on the task hc while the test thread reads.
std::mutex g_tunesLock;
std::vector<Tune> g_tunes;

void recordTune(uint16_t networkId, uint16_t originalNetworkId, uint16_t tsId, uint16_t serviceId) {
    std::lock_guard<std::mutex> lock(g_tunesLock);
    g_tunes.push_back(
        {networkId, originalNetworkId, tsId, serviceId, SM_GetAidByTaskid(SM_GetCurrentTaskId())});
}

// Returns a copy, so callers compare and index without holding the lock.
std::vector<Tune> tunes() {
    std::lock_guard<std::mutex> lock(g_tunesLock);
    return g_tunes;
}

bool tuneCountReaches(size_t count) {
    return tavello::test::WaitUntil(
        std::to_string(count) + " tune requests", [&] { return tunes().size() >= count; },
        std::chrono::seconds(5));
}

// A whole tune: the tag 9F8400, length 8, then four 16-bit ids, high byte first. 0x0085 is 133 and
// 0x6F01 is 28417, as in kExpected.
const Bytes kTune = {0x9F, 0x84, 0x00, 0x08, 0x00, 0x01, 0x00, 0x85, 0x00, 0x03, 0x6F, 0x01};
const Tune kExpected = {1, 133, 3, 28417, HC_TASK};

class HcResourceTest : public tavello::test::ResourceHarness {
protected:
    void SetUp() override {
        // Set before the harness comes up, so a callback is in place before any session is opened.
        hc_set_tune_callback(recordTune);
        ResourceHarness::SetUp();
    }
};

TEST_F(HcResourceTest, TuneOfEightBytesReachesTheCallbackOnTheTaskHc) {
    open(1, RESS_ID_HOST_CONTROL);
    apduFromModule(1, ApduBytes(0x9F8400, {0, 1, 0, 0x85, 0, 3, 0x6F}));       // 7 bytes
    apduFromModule(1, {0x9F, 0x84, 0x00, 0x08, 0x00, 0x01, 0x00, 0x85, 0x00}); // 5 of 8 held
    apduFromModule(1, kTune);
    ASSERT_TRUE(tuneCountReaches(1));
    // The two malformed requests went in first, so exactly one record here means that both were
    // dropped: the one with a 7-byte body and the one declaring 8 bytes but holding 5.
    EXPECT_EQ(std::vector<Tune>{kExpected}, tunes());
    EXPECT_TRUE(quiet()) << "nothing goes back to the module";
}

TEST_F(HcResourceTest, TunesWaitForARecordedSessionAndNeedACallback) {
    TraceCapture trace;
    open(1, RESS_ID_HOST_CONTROL); // recorded
    open(2, RESS_ID_HOST_CONTROL);
    open(3, RESS_ID_HOST_CONTROL);
    // Sessions 2 and 3 were opened while session 1 was recorded and do not take its place. After
    // this close they are still open, but none is recorded.
    sessionClosed(1);
    apduFromModule(2, kTune);
    // The task "hc" handles its commands in order: once it has seen the
    // second close, the tune before it was handled without a session.
    sessionClosed(2);
    ASSERT_TRUE(trace.waitFor("stMsg.m_u16Ssnb = 2"));
    open(4, RESS_ID_HOST_CONTROL); // recorded again
    // This tune comes on session 3 while session 4 is the recorded one and is still accepted: what
    // counts is that some session is recorded. Network id 2 tells it from the dropped tune, which
    // had 1.
    apduFromModule(3, {0x9F, 0x84, 0x00, 0x08, 0x00, 0x02, 0x00, 0x85, 0x00, 0x03, 0x6F, 0x01});
    ASSERT_TRUE(tuneCountReaches(1));
    EXPECT_EQ(2, tunes().front().networkId) << "the tune without a recorded session was dropped";

    hc_set_tune_callback(nullptr);
    apduFromModule(3, kTune);
    // Waiting for the trace makes sure the request was handled before the count is checked.
    EXPECT_TRUE(trace.waitFor("no tune callback"));
    EXPECT_EQ(1u, tunes().size());
    EXPECT_EQ(-1, HcSessParseAPDU(2, 3, kTune.data(), static_cast<uint32_t>(kTune.size())));
}

} // namespace
