// The proxy's start: the resources' initialisations in their order, and a
// start that fails while the session layer keeps sending to the proxy.
#include "trace_capture.h"
#include "wait_until.h"
#include "xmsg_recorder.h"

#include "app_proxy.h"

#include "runtime/sm_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using tavello::test::RecordedXmsg;
using tavello::test::TraceCapture;
using tavello::test::XmsgRecorder;

// The init functions append to g_initOrder from the started proxy while the test polls it, so both
// sides take this lock.
std::mutex g_initLock;
std::vector<const char *> g_initOrder;

// The name and the result are template parameters because the proxy takes a plain function
// pointer: each instantiation is a separate function that needs no captured state. A non-zero
// Result makes the proxy's start fail.
template <const char *Name, int Result> int recordInit() {
    std::lock_guard<std::mutex> lock(g_initLock);
    g_initOrder.push_back(Name);
    return Result;
}

// A string literal cannot be a template argument, so the names are arrays with static storage.
constexpr char kRm[] = "rm";
constexpr char kAi[] = "ai";
constexpr char kCas[] = "cas";
constexpr char kDt[] = "dt";
constexpr char kMmi[] = "mmi";
constexpr char kSas[] = "sas";
constexpr char kHc[] = "hc";

uint32_t startProxy() {
    return SM_CreateTask("rm", appproxy_task, nullptr, 0, 0x80000, 80, QUEUE_WAIT, sizeof(xmsg),
                         ITC_QUEUE_SLOTS, 1, RM_TASK);
}

// A failed start: the proxy's aid stays unaddressed.
bool waitForProxyGone() {
    // An id of 0 means that no task answers to the aid.
    return tavello::test::WaitUntil(
        "the proxy task gone", [] { return SM_GetTaskIdByAid(RM_TASK) == 0; },
        std::chrono::seconds(5));
}

class AppProxyStartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, SM_Init()); }

    // The binding order (rm, ai, cas, dt) differs on purpose from the expected start order (rm,
    // dt, ai, cas), so a passing test shows that the proxy sets the order and not these calls.
    template <int AiResult> void bindRecordingInits() {
        app_proxy_bind_host_resource(RESS_ID_RESOURCE_MANAGER, recordInit<kRm, 0>, nullptr);
        app_proxy_bind_host_resource(RESS_ID_APPLICATION_INFO, recordInit<kAi, AiResult>, nullptr);
        app_proxy_bind_host_resource(RESS_ID_CA_SUPPORT, recordInit<kCas, 0>, nullptr);
        app_proxy_bind_host_resource(RESS_ID_DATE_TIME, recordInit<kDt, 0>, nullptr);
        app_proxy_bind_host_resource(RESS_ID_MMI, recordInit<kMmi, 0>, nullptr);
        app_proxy_bind_host_resource(RESS_ID_SAS, recordInit<kSas, 0>, nullptr);
        app_proxy_bind_host_resource(RESS_ID_HOST_CONTROL, recordInit<kHc, 0>, nullptr);
    }

    // Returns a copy taken under the lock, as strings, so that comparisons go by content and not
    // by pointer.
    std::vector<std::string> initOrder() {
        std::lock_guard<std::mutex> lock(g_initLock);
        return std::vector<std::string>(g_initOrder.begin(), g_initOrder.end());
    }
};

TEST_F(AppProxyStartTest, ResourcesStartInTheirOrder) {
    bindRecordingInits<0>();
    // Binding needs the exact identifier: this is the resource manager's class and type with
    // version 2 instead of 1, and it is refused.
    EXPECT_EQ(-1, app_proxy_bind_host_resource(0x00010042, nullptr, nullptr));
    ASSERT_NE(0u, startProxy());
    const std::vector<std::string> expected = {"rm", "dt", "ai", "cas", "mmi", "sas", "hc"};
    // The wait is for the number of entries only; a wrong order or a timeout then shows up in the
    // comparison below with both lists printed.
    tavello::test::WaitUntil(
        "every resource's init", [&] { return initOrder().size() >= expected.size(); },
        std::chrono::seconds(5));
    EXPECT_EQ(expected, initOrder());
    EXPECT_NE(0u, SM_GetTaskIdByAid(RM_TASK));
}

TEST_F(AppProxyStartTest, FailedInitialisationStopsTheStart) {
    TraceCapture trace;
    bindRecordingInits<5>();
    ASSERT_NE(0u, startProxy());
    ASSERT_TRUE(waitForProxyGone());
    // "ai" is third in the order and returns 5, so "cas" and all after it must not have run. The
    // task is already gone here, so the list and the trace are complete and need no further
    // waiting.
    EXPECT_EQ((std::vector<std::string>{"rm", "dt", "ai"}), initOrder());
    EXPECT_TRUE(trace.contains("app_proxy_init() - ai init errro"));
    EXPECT_TRUE(trace.contains("appproxy_task() - initialize ext task error"));
}

// Rows whose resource is not built yet keep their identifier and refuse.
TEST_F(AppProxyStartTest, UnboundRowsRefuseAsUnavailable) {
    const uint32_t ids[] = {RESS_ID_RESOURCE_MANAGER, RESS_ID_SAS, 0x00400040};
    // Rows whose resource is not bound answer "exists but unavailable".
    for (uint32_t ressId : {RESS_ID_RESOURCE_MANAGER, RESS_ID_SAS, RESS_ID_MMI}) {
        app_proxy_bind_host_resource(ressId, nullptr, nullptr);
    }
    // The recorder takes the session layer's place under SESS_TASK, and the proxy's answers arrive
    // there.
    XmsgRecorder session(SESS_TASK, "fake_session");
    ASSERT_NE(0u, startProxy());
    for (uint32_t ressId : ids) {
        xmsg request{};
        request.type = RM_OPEN_SS_REQ;
        request.sndrcver = ITC_SNDRCVER(SESS_TASK, RM_TASK);
        request.m_bd.session_request = {1, 1, ressId};
        ASSERT_EQ(1, ITC_SendXmsg(&request));
        RecordedXmsg answer;
        ASSERT_TRUE(session.next(answer));
        EXPECT_EQ(RM_OPEN_SS_RSP, answer.msg.type);
        EXPECT_EQ(SS_UNAVAILABLE, answer.msg.m_bd.rm_open_rsp.status);
        // The answer carries the row's own identifier. 0x00400040 asks for version 0 of the MMI
        // and is answered with 0x00400041; the other two already have bit 0 set, so the OR leaves
        // them as they are.
        EXPECT_EQ(ressId | 1, answer.msg.m_bd.rm_open_rsp.ressId);
    }
}

// The delay keeps the proxy's queue open for a while before the start fails, so that APDUs pile up
// in it. Host control comes last in the start order, so the failure comes late as well.
int slowFailure() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return -1;
}

// The session layer sends APDUs all along; those queued when the proxy gives
// up are freed with its queue, later ones stay with the sender.
TEST_F(AppProxyStartTest, FailedStartWhileApdusArriveLeaksNothing) {
    app_proxy_bind_host_resource(RESS_ID_HOST_CONTROL, slowFailure, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::atomic<int> refused{0};
    std::thread sessionLayer([&] {
        while (!stop) {
            xmsg apdu{};
            apdu.type = APDU;
            apdu.sndrcver = ITC_SNDRCVER(SESS_TASK, RM_TASK);
            apdu.m_bd.apdu.ssnb = 1;
            apdu.m_bd.apdu.length = 4;
            // Each message owns a fresh buffer. A send that returns 1 hands the buffer over with
            // the message, and the sender must not touch it again; on another result it still
            // belongs to this thread, which frees it below.
            apdu.m_bd.apdu.pbApdu = static_cast<uint8_t *>(ITC_DynAlloc(4));
            if (ITC_SendXmsg(&apdu) == 1) {
                ++posted;
            } else {
                FreeXmsg(&apdu);
                ++refused;
            }
        }
    });
    ASSERT_NE(0u, startProxy());
    ASSERT_TRUE(waitForProxyGone());
    tavello::test::WaitUntil(
        "100 refused opens", [&] { return refused >= 100; }, std::chrono::seconds(5));
    stop = true;
    sessionLayer.join();
    // The two counts prove that both paths were taken: messages queued before the proxy gave up,
    // and messages refused. A lost buffer itself is not asserted here and shows up under a leak
    // checker.
    EXPECT_GT(posted.load(), 0);
    EXPECT_GE(refused.load(), 100);
}

} // namespace
