// The resource proxy between the session layer and the host's resources.
#include "proxy_harness.h"
#include "trace_capture.h"

#include "apdu.h"
#include "app_proxy.h"

namespace {

using tavello::test::countHandled;
using tavello::test::handledMessages;
using tavello::test::HandledXmsg;
using tavello::test::kNoAnswer;
using tavello::test::ProxyHarness;
using tavello::test::RecordedXmsg;
using tavello::test::resourceClosesSession;
using tavello::test::setOpenAnswer;
using tavello::test::setResourceAction;
using tavello::test::TraceCapture;
using tavello::test::waitForHandled;

using AppProxyTest = ProxyHarness;

// answeredId is the identifier of the matching row when class and type are known, even if the
// version is refused; without a match it repeats the request.
struct OpenCase {
    uint32_t requested;
    uint8_t status;
    uint32_t answeredId;
    bool dispatched; // reaches a host resource's handler
};

TEST_F(AppProxyTest, RequestIsMatchedByIdentifierClassTypeAndVersion) {
    // The low six bits are the version and the ten above them the type, so 0x00010041 is class 1,
    // type 1, version 1. Asking for version 2 (0x00010042) gets SS_LOWER_VERSION with the host's
    // own identifier, while version 0 (0x00010040) is served by the version 1 row.
    const OpenCase cases[] = {
        {0x00010041, SS_OK, RESS_ID_RESOURCE_MANAGER, true},
        {0x00010042, SS_LOWER_VERSION, RESS_ID_RESOURCE_MANAGER, false},
        {0x00010040, SS_OK, RESS_ID_RESOURCE_MANAGER, true},
        {0x00030081, SS_NOT_ALLOCATED, 0x00030081, false}, // class 3, type 2, version 1
        {0xC0961002, SS_NOT_ALLOCATED, 0xC0961002, false}, // private: only exact matches
        {0x00961001, SS_OK, RESS_ID_SAS, true},
    };
    // Each case uses its own session number, so sessions left open by earlier cases do not clash
    // and the handled message can be told apart by ssnb.
    uint16_t ssnb = 1;
    for (const OpenCase &open : cases) {
        requestOpen(ssnb, open.requested);
        const RecordedXmsg answer = nextToSession();
        ASSERT_EQ(RM_OPEN_SS_RSP, answer.msg.type);
        EXPECT_EQ(ssnb, answer.msg.m_bd.rm_open_rsp.ssnb);
        EXPECT_EQ(open.status, answer.msg.m_bd.rm_open_rsp.status) << std::hex << open.requested;
        EXPECT_EQ(open.answeredId, answer.msg.m_bd.rm_open_rsp.ressId);
        EXPECT_EQ(0, answer.msg.m_bd.rm_open_rsp.rtcid);
        // A refused case waits 0 ms: its answer is already here, and a full timeout would only
        // slow the test down.
        const bool dispatched = waitForHandled(
            [&](const HandledXmsg &handled) {
                return handled.msg.type == APP_OPEN_SS_REQ &&
                       handled.msg.m_bd.session_request.ssnb == ssnb;
            },
            std::chrono::milliseconds(open.dispatched ? 5000 : 0));
        EXPECT_EQ(open.dispatched, dispatched) << std::hex << open.requested;
        ++ssnb;
    }
    const HandledXmsg first = handledMessages().front();
    EXPECT_EQ(RESS_ID_RESOURCE_MANAGER, first.ressId);
    EXPECT_EQ(0x55, first.msg.sndrcver);
    EXPECT_EQ(1, first.msg.m_bd.session_request.tcid);
    EXPECT_EQ(0x00010041u, first.msg.m_bd.session_request.ressId);
}

TEST_F(AppProxyTest, ResourceOfferedByModuleIsRoutedToItsConnection) {
    openSession(1, RESS_ID_RESOURCE_MANAGER);
    // What the resource manager does when a module offers a newer host control.
    setResourceAction(RESS_ID_RESOURCE_MANAGER, [](const xmsg &msg) {
        if (msg.type == APP_APDU) {
            // The last value, 2, is the connection that offers the resource and comes back as
            // rtcid below; the host's own rows answer with 0. The row is replaced inside the
            // handler, so the APDU has to be handled before the open request follows.
            ress_table[6] = ress_t{0x00200042, 0, nullptr, 2};
        }
    });
    apduFromModule(1, {0x9F, 0x80, 0x11, 0x00});
    ASSERT_TRUE(waitForHandled([](const HandledXmsg &h) { return h.msg.type == APP_APDU; }));

    // The request is for version 1 (0x41) and the offered row has version 2 (0x42): a newer
    // version serves an older request, and the answer names the row's version.
    requestOpen(2, 0x00200041);
    const RecordedXmsg answer = nextToSession();
    EXPECT_EQ(SS_OK, answer.msg.m_bd.rm_open_rsp.status);
    EXPECT_EQ(2, answer.msg.m_bd.rm_open_rsp.rtcid);
    EXPECT_EQ(0x00200042u, answer.msg.m_bd.rm_open_rsp.ressId);
}

TEST_F(AppProxyTest, RefusalByResourceReachesSessionLayerAndFreesTheRow) {
    setOpenAnswer(RESS_ID_MMI, SS_BUSY);
    requestOpen(4, RESS_ID_MMI);
    const RecordedXmsg answer = nextToSession();
    EXPECT_EQ(SS_BUSY, answer.msg.m_bd.rm_open_rsp.status);
    EXPECT_EQ(RESS_ID_MMI, answer.msg.m_bd.rm_open_rsp.ressId);

    // The capture starts after the refusal, so the line can only come from the late report that
    // session 4 was opened, which no longer finds a row.
    TraceCapture trace;
    sessionOpened(4);
    EXPECT_TRUE(trace.waitFor("proxy_state() - not found ssnb=4"));
}

TEST_F(AppProxyTest, ApdusPassBothWaysOnOpenSessionsOnly) {
    TraceCapture trace;
    // Without an answer from the resource the row exists but is not open, and the proxy reports an
    // APDU for it as "not found" just as if there were no row.
    setOpenAnswer(RESS_ID_DATE_TIME, kNoAnswer);
    requestOpen(3, RESS_ID_DATE_TIME); // stays PROXY_SS_OPENING
    apduFromModule(3, {0x9F, 0x84, 0x40, 0x01, 0x05});
    EXPECT_TRUE(trace.waitFor("proxy_on_rcv_rm_apdu() - not found ssnb=3"));

    openSession(1, RESS_ID_APPLICATION_INFO);
    apduFromModule(1, {0x9F, 0x80, 0x21, 0x00});
    ASSERT_TRUE(waitForHandled([](const HandledXmsg &h) { return h.msg.type == APP_APDU; }));
    const HandledXmsg delivered = handledMessages().back();
    EXPECT_EQ(RESS_ID_APPLICATION_INFO, delivered.ressId);
    EXPECT_EQ(1, delivered.msg.m_bd.m_app_apdu.ssnb);
    EXPECT_EQ(1, delivered.msg.m_bd.m_app_apdu.tcid);
    // The resource receives the APDU whole, with its tag and length bytes.
    EXPECT_EQ((std::vector<uint8_t>{0x9F, 0x80, 0x21, 0x00}), delivered.apdu);

    send_app_apdu_to_proxy(1, 0x9F8020, nullptr, 0);
    const RecordedXmsg toModule = nextToSession();
    ASSERT_EQ(APDU, toModule.msg.type);
    EXPECT_EQ(1, toModule.msg.m_bd.apdu.ssnb);
    // The proxy's side builds the header: tag 0x9F8020 becomes 9F 80 20, followed by the length 0.
    EXPECT_EQ((std::vector<uint8_t>{0x9F, 0x80, 0x20, 0x00}), toModule.pdu);

    send_app_apdu_to_proxy(9, 0x9F8020, nullptr, 0);
    EXPECT_TRUE(trace.waitFor("proxy_on_rcv_app_apdu() - invalid ssnb=9"));
    EXPECT_TRUE(session_->quietFor());
}

TEST_F(AppProxyTest, ResourceCloseAndSessionLayerCloseFreeTheRow) {
    openSession(1, RESS_ID_CA_SUPPORT);
    openSession(2, RESS_ID_CA_SUPPORT);
    resourceClosesSession(1);
    const RecordedXmsg close = nextToSession();
    ASSERT_EQ(RM_CLOSE_SS, close.msg.type);
    EXPECT_EQ(1, close.msg.m_bd.session_event.ssnb);
    // A second close for the same session finds no row, so the session layer must not be told
    // twice.
    resourceClosesSession(1);
    EXPECT_TRUE(session_->quietFor()) << "the row is free after the first close";

    sessionClosed(2);
    ASSERT_TRUE(waitForHandled([](const HandledXmsg &h) {
        return h.msg.type == APP_SS_BROKEN && h.msg.m_bd.session_event.ssnb == 2;
    }));
    // Session 2 is already closed, so neither this repeated close nor the APDU after it may reach
    // the resource.
    sessionClosed(2);
    apduFromModule(2, {0x9F, 0x80, 0x30, 0x00});
    EXPECT_TRUE(session_->quietFor());
    // The one break belongs to session 2. Session 1 was closed by the resource itself, which is
    // not told about it again.
    EXPECT_EQ(1u, countHandled(RESS_ID_CA_SUPPORT, APP_SS_BROKEN));
    EXPECT_EQ(0u, countHandled(RESS_ID_CA_SUPPORT, APP_APDU));
}

TEST_F(AppProxyTest, ConnectionLossBreaksEverySessionThenTellsResourceManager) {
    openSession(1, RESS_ID_RESOURCE_MANAGER);
    openSession(2, RESS_ID_MMI);
    openSession(3, RESS_ID_DATE_TIME, 2);
    connectionDeleted(1);
    // APP_TC_DELETED is expected last, so once it is seen the breaks before it are recorded too
    // and the sequence can be read.
    ASSERT_TRUE(waitForHandled([](const HandledXmsg &h) { return h.msg.type == APP_TC_DELETED; }));

    std::vector<std::pair<uint32_t, uint8_t>> sequence;
    // The opens recorded earlier are left out; only the order of breaks and of the deletion
    // matters.
    for (const HandledXmsg &handled : handledMessages()) {
        if (handled.msg.type == APP_SS_BROKEN || handled.msg.type == APP_TC_DELETED) {
            sequence.emplace_back(handled.ressId, handled.msg.type);
        }
    }
    const std::vector<std::pair<uint32_t, uint8_t>> expected = {
        {RESS_ID_RESOURCE_MANAGER, APP_SS_BROKEN},
        {RESS_ID_MMI, APP_SS_BROKEN},
        {RESS_ID_RESOURCE_MANAGER, APP_TC_DELETED}};
    EXPECT_EQ(expected, sequence) << "the session on connection 2 stays";
}

TEST_F(AppProxyTest, ResourceTimerReachesTheSessionInItsParam) {
    openSession(1, RESS_ID_MMI);
    openSession(2, RESS_ID_HOST_CONTROL);
    xmsg expiry{};
    expiry.type = APP_TMPEND;
    expiry.sndrcver = ITC_SNDRCVER(0, RM_TASK);
    // The session number is in the low half of the parameter: 0x00070002 goes to session 2, host
    // control, although session 1 is open as well. The upper half, 7, does not affect the routing
    // and must arrive unchanged.
    expiry.m_bd.timer = {0x31, 0x00070002};
    ASSERT_EQ(1, ITC_SendXmsg(&expiry));
    ASSERT_TRUE(waitForHandled([](const HandledXmsg &h) { return h.msg.type == APP_TMPEND; }));
    EXPECT_EQ(1u, countHandled(RESS_ID_HOST_CONTROL, APP_TMPEND));
    EXPECT_EQ(0x31, handledMessages().back().msg.m_bd.timer.timerId);
    EXPECT_EQ(0x00070002u, handledMessages().back().msg.m_bd.timer.param);
}

TEST_F(AppProxyTest, FullSessionTableIsRefusedInsteadOfIgnored) {
    // Unanswered opens keep their rows occupied and send nothing to the session layer, so the
    // first message there is the refusal of the one request too many.
    setOpenAnswer(RESS_ID_RESOURCE_MANAGER, kNoAnswer);
    for (uint16_t ssnb = 1; ssnb <= PROXY_MAX_SESSIONS + 1; ++ssnb) {
        requestOpen(ssnb, RESS_ID_RESOURCE_MANAGER);
    }
    const RecordedXmsg answer = nextToSession();
    ASSERT_EQ(RM_OPEN_SS_RSP, answer.msg.type);
    EXPECT_EQ(PROXY_MAX_SESSIONS + 1, answer.msg.m_bd.rm_open_rsp.ssnb);
    EXPECT_EQ(SS_UNAVAILABLE, answer.msg.m_bd.rm_open_rsp.status);
    // The refused request must not have reached the resource either.
    EXPECT_EQ(size_t{PROXY_MAX_SESSIONS}, countHandled(RESS_ID_RESOURCE_MANAGER, APP_OPEN_SS_REQ));
}

// A handler that posts far more than the proxy's queue holds, in one call,
// must not wait on its own task.
TEST_F(AppProxyTest, HandlerPostingManyApdusInOneCallNeverHangs) {
    // At most 256, because the APDU's number travels in a single byte and has to stay distinct for
    // the order check.
    constexpr int kApdus = 200;
    openSession(1, RESS_ID_RESOURCE_MANAGER);
    setResourceAction(RESS_ID_RESOURCE_MANAGER, [](const xmsg &msg) {
        // The action also sees other messages, such as the open request; the burst must start
        // once, on the module's APDU.
        if (msg.type != APP_APDU) {
            return;
        }
        for (int n = 0; n < kApdus; ++n) {
            const uint8_t body[] = {static_cast<uint8_t>(n)};
            send_app_apdu_to_proxy(1, 0x9F8012, body, sizeof(body));
        }
    });
    apduFromModule(1, {0x9F, 0x80, 0x10, 0x00});
    // One more than the burst, because the recorder still counts the answer to the open that
    // openSession caused.
    ASSERT_TRUE(session_->waitForCount(kApdus + 1, std::chrono::seconds(20)));
    const auto messages = session_->messages();
    for (int n = 0; n < kApdus; ++n) {
        const RecordedXmsg &apdu = messages[n + 1]; // after the open answer
        ASSERT_EQ(APDU, apdu.msg.type);
        // The number in the body equals the position in the burst, so this checks for loss,
        // duplicates and order at once. The 01 is the body's length.
        EXPECT_EQ((std::vector<uint8_t>{0x9F, 0x80, 0x12, 0x01, static_cast<uint8_t>(n)}),
                  apdu.pdu);
    }
}

TEST_F(AppProxyTest, MessagesTheProxyDoesNotHandleAreReported) {
    TraceCapture trace;
    xmsg unknown{};
    // SPDU stands for a message type that the proxy has no handling for; it must be traced and not
    // dropped silently.
    unknown.type = SPDU;
    fromSession(unknown);
    EXPECT_TRUE(trace.waitFor("proxy_state() - invalid message"));
}

} // namespace
