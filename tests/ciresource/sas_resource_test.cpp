// The SAS resource on its task "sas", driven as the proxy and the module
// would drive it, with applications that record their callbacks.
#include "sas_link.h"

#include "app_proxy.h"
#include "ciresource/sas_resource.h"
#include "trace_capture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

using tavello::test::Bytes;
using tavello::test::sasAsyncMessage;
using tavello::test::sasConfirmation;
using tavello::test::SasLink;
using tavello::test::TraceCapture;
using tavello::test::WaitUntil;

// One recorded call, with app telling which of the two callbacks below received it. The data is
// held as a copy, because the pointer given to a callback need not outlive the call.
struct Callback {
    char app;
    uint8_t slot;
    uint16_t ssnb;
    uint8_t kind;
    Bytes data;
};

// Callbacks arrive on the resource's task while the test thread reads, so each access to the list
// takes this lock.
std::mutex g_callbacksLock;
// Nothing here empties the list, and the tests read it from index 0, so each test has to start in
// a process of its own.
std::vector<Callback> g_callbacks;

int record(char app, uint8_t slot, uint16_t ssnb, uint8_t kind, const uint8_t *data,
           uint32_t length) {
    std::lock_guard<std::mutex> lock(g_callbacksLock);
    g_callbacks.push_back({app, slot, ssnb, kind, Bytes(data, data + length)});
    return 0;
}

// A callback gets no argument that names its application, so each application needs a function of
// its own to be told apart.
int appA(uint8_t slot, uint16_t ssnb, uint8_t kind, const uint8_t *data, uint32_t length) {
    return record('A', slot, ssnb, kind, data, length);
}

int appB(uint8_t slot, uint16_t ssnb, uint8_t kind, const uint8_t *data, uint32_t length) {
    return record('B', slot, ssnb, kind, data, length);
}

// Returns a copy made under the lock, which a test can index freely. Each call takes a new
// snapshot, so a later one may hold more entries.
std::vector<Callback> callbacks() {
    std::lock_guard<std::mutex> lock(g_callbacksLock);
    return g_callbacks;
}

// Meant for string literals: they live as long as the program, so the pointer stays valid even if
// the resource keeps it.
const uint8_t *id(const char *text) {
    return reinterpret_cast<const uint8_t *>(text);
}

Bytes bytesOf(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

class SasResourceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, SAS_AddSasApplication(appA, id("APPLIC_A"))); }

    bool callbacksReach(size_t n) {
        return WaitUntil(std::to_string(n) + " callbacks", [&] { return callbacks().size() >= n; });
    }

    // A result of 0 only means that the message was accepted for sending. The resource may still
    // drop it later on its own task, as the tests that wait for a status line show.
    void send(uint16_t ssnb, uint8_t byte) {
        const uint8_t message[] = {byte};
        ASSERT_EQ(0, SAS_SendMsg(0, ssnb, message, sizeof(message)));
    }

    SasLink link_;
    TraceCapture trace_;
};

TEST_F(SasResourceTest, ConfirmedSessionCarriesMessagesBothWays) {
    link_.connect(3, "APPLIC_A");
    ASSERT_EQ(1u, link_.proxyMessages(APP_OPEN_SS_RSP).size());
    const itc_app_open_rsp_t accepted = link_.proxyMessages(APP_OPEN_SS_RSP)[0].m_bd.app_open_rsp;
    EXPECT_EQ(SS_OK, accepted.status);
    EXPECT_EQ(3, accepted.ssnb);
    EXPECT_EQ(RESS_ID_SAS, accepted.ressId);
    ASSERT_TRUE(callbacksReach(1));
    EXPECT_EQ('A', callbacks()[0].app);
    EXPECT_EQ(SAS_CALLBACK_CONNECTED, callbacks()[0].kind);
    EXPECT_EQ(3, callbacks()[0].ssnb);
    EXPECT_EQ(0, callbacks()[0].slot);
    EXPECT_EQ(bytesOf("APPLIC_A"), callbacks()[0].data);

    link_.apduFromModule(3, sasAsyncMessage(9, {0x00, 0x02, 0x00, 0x01, 0x7F}));
    // The callback gets only the message itself. The number 9 and the length in front of it are
    // taken off.
    ASSERT_TRUE(callbacksReach(2));
    EXPECT_EQ(SAS_CALLBACK_MESSAGE, callbacks()[1].kind);
    EXPECT_EQ((Bytes{0x00, 0x02, 0x00, 0x01, 0x7F}), callbacks()[1].data);

    const uint8_t message[] = {0xAB, 0xCD};
    ASSERT_EQ(0, SAS_SendMsg(0, 3, message, sizeof(message)));
    // The first APDU was the connect request, so the message is the second.
    ASSERT_TRUE(link_.waitForApdus(2));
    const auto sent = link_.sentApdus().back();
    EXPECT_EQ(SAS_ASYNC_MSG_TAG, sent.tag);
    EXPECT_EQ(3, sent.ssnb);
    // The body is the message number, the length in two bytes with the high one first, and the
    // data. The host counts its own messages from 0, whatever number the module used.
    EXPECT_EQ((Bytes{0x00, 0x00, 0x02, 0xAB, 0xCD}), sent.body);
}

// The module may open its session before the host has registered any
// application: the connect request goes out on it when one registers.
TEST(SasResourceOrderTest, ASessionOpenedBeforeTheRegistrationConnectsWhenAnApplicationComes) {
    // The fixture is not used here because its SetUp would register an application before the
    // session opens.
    SasLink link;
    TraceCapture trace;
    link.sessionOpened(2);
    // Waiting for this line makes sure the opening has been handled with no application to offer.
    // Otherwise the registration could come first and the test would prove nothing.
    ASSERT_TRUE(trace.waitFor("sas application has used"));
    EXPECT_TRUE(link.sentApdus().empty());

    ASSERT_EQ(0, SAS_AddSasApplication(appB, id("APPLIC_B")));
    ASSERT_TRUE(link.waitForApdus(1));
    const auto request = link.sentApdus()[0];
    EXPECT_EQ(SAS_CONNECT_RQST_TAG, request.tag);
    EXPECT_EQ(2, request.ssnb);
    EXPECT_EQ(bytesOf("APPLIC_B"), request.body);
    link.apduFromModule(2, sasConfirmation("APPLIC_B", SAS_CNF_ESTABLISHED));
    ASSERT_TRUE(WaitUntil("the connected callback", [] { return !callbacks().empty(); }));
    EXPECT_EQ('B', callbacks()[0].app);
    EXPECT_EQ(SAS_CALLBACK_CONNECTED, callbacks()[0].kind);
}

TEST_F(SasResourceTest, ARepeatedIdentifierKeepsItsFirstCallback) {
    // Registering the identifier again reports success, yet the connected callback below still
    // goes to appA.
    EXPECT_EQ(0, SAS_AddSasApplication(appB, id("APPLIC_A")));
    EXPECT_EQ(-1, SAS_AddSasApplication(nullptr, id("APPLIC_B")));
    EXPECT_EQ(-1, SAS_AddSasApplication(appB, nullptr));
    link_.connect(1, "APPLIC_A");
    ASSERT_TRUE(callbacksReach(1));
    EXPECT_EQ('A', callbacks()[0].app);
}

// Whatever refuses a connection leaves the session not connected: its
// messages are dropped with the status line.
TEST_F(SasResourceTest, RefusedConfirmationsLeaveTheSessionNotConnected) {
    struct Case {
        const char *identifier;
        uint8_t status;
    };
    const Case cases[] = {{"OTHER_ID", SAS_CNF_ESTABLISHED},
                          {"APPLIC_A", SAS_CNF_NO_APPLICATION},
                          {"APPLIC_A", SAS_CNF_NO_CONNECTION}};
    uint16_t ssnb = 1;
    for (const Case &c : cases) {
        link_.sessionOpened(ssnb);
        // Each session sends one connect request, so after session n the total is n. It also shows
        // that a refusal leaves the application free to be offered on the next session.
        ASSERT_TRUE(link_.waitForApdus(ssnb));
        link_.apduFromModule(ssnb, sasConfirmation(c.identifier, c.status));
        send(ssnb, 0x01);
        EXPECT_TRUE(trace_.waitFor("current status is 1")) << c.identifier << " " << +c.status;
        // Each case waits for the same text, so the line of this round must not satisfy the next.
        trace_.clear();
        ++ssnb;
    }
    EXPECT_TRUE(link_.quietFor());
    EXPECT_TRUE(callbacks().empty());
}

TEST_F(SasResourceTest, ADenialForTheFirstApplicationAsksForTheNextOnTheSameSession) {
    ASSERT_EQ(0, SAS_AddSasApplication(appB, id("APPLIC_B")));
    link_.sessionOpened(4);
    ASSERT_TRUE(link_.waitForApdus(1));
    EXPECT_EQ(bytesOf("APPLIC_A"), link_.sentApdus()[0].body);
    // A denial by status moves on to the next registered application. The first callback seen is
    // B's, so A heard nothing of its refusal.
    link_.apduFromModule(4, sasConfirmation("APPLIC_A", SAS_CNF_NO_APPLICATION));
    ASSERT_TRUE(link_.waitForApdus(2));
    EXPECT_EQ(4, link_.sentApdus()[1].ssnb);
    EXPECT_EQ(SAS_CONNECT_RQST_TAG, link_.sentApdus()[1].tag);
    EXPECT_EQ(bytesOf("APPLIC_B"), link_.sentApdus()[1].body);
    link_.apduFromModule(4, sasConfirmation("APPLIC_B", SAS_CNF_ESTABLISHED));
    ASSERT_TRUE(callbacksReach(1));
    EXPECT_EQ('B', callbacks()[0].app);
}

// A confirmation without its status byte is dropped; the session still
// waits for a proper one. A second confirmation once connected is dropped.
TEST_F(SasResourceTest, AConfirmationCutShortIsDropped) {
    link_.sessionOpened(2);
    ASSERT_TRUE(link_.waitForApdus(1));
    Bytes cut = sasConfirmation("APPLIC_A", 0);
    cut.pop_back();
    // The length byte is lowered from 9 to 8 to match the missing status byte. The APDU is then
    // well formed, and it is the confirmation's own length check that refuses it.
    cut[3] = 8;
    link_.apduFromModule(2, cut);
    link_.apduFromModule(2, sasConfirmation("APPLIC_A", SAS_CNF_ESTABLISHED));
    link_.apduFromModule(2, sasConfirmation("APPLIC_A", SAS_CNF_ESTABLISHED));
    ASSERT_TRUE(callbacksReach(1));
    EXPECT_TRUE(trace_.waitFor("ProcessSASConnectCnfAPDU()- invalid length 8"));
    // Sent after both full confirmations. Once it is out as the second APDU they have been
    // handled, so the callback count below is final.
    send(2, 0x01);
    ASSERT_TRUE(link_.waitForApdus(2));
    EXPECT_EQ(1u, callbacks().size());
}

TEST_F(SasResourceTest, MessagesCountFromTheConfirmationAndWrapAfter256) {
    link_.sessionOpened(1);
    ASSERT_TRUE(link_.waitForApdus(1));
    // Status 2 is a session still waiting for its confirmation. The dropped message uses up no
    // number, as the first one sent afterwards carries 0.
    send(1, 0xEE); // before the confirmation: dropped
    EXPECT_TRUE(trace_.waitFor("current status is 2"));
    link_.apduFromModule(1, sasConfirmation("APPLIC_A", SAS_CNF_ESTABLISHED));
    ASSERT_TRUE(callbacksReach(1));
    for (int n = 0; n < 257; ++n) {
        send(1, static_cast<uint8_t>(n));
    }
    ASSERT_TRUE(link_.waitForApdus(1 + 257));
    const auto sent = link_.sentApdus();
    // Entry 0 is the connect request, so message n is at n + 1. In a body, byte 0 is the number
    // and byte 3 the first data byte: entry 256 has number 255, and entry 257 starts again at 0.
    EXPECT_EQ(0x00, sent[1].body[0]);
    EXPECT_EQ(0x00, sent[1].body[3]);
    EXPECT_EQ(0xFF, sent[256].body[0]);
    EXPECT_EQ(0x00, sent[257].body[0]);
    EXPECT_EQ(0x00, sent[257].body[3]); // 256 & 0xFF, the 257th message
}

TEST_F(SasResourceTest, AMessageClaimingMoreThanItsBodyIsDropped) {
    link_.connect(1, "APPLIC_A");
    ASSERT_TRUE(callbacksReach(1));
    Bytes claimsMore = sasAsyncMessage(0, {0x01, 0x02});
    // Three tag bytes, the APDU length and the message number come first, so the message length is
    // at indexes 5 and 6, with the low byte at 6.
    claimsMore[6] = 3; // message length 3, two bytes held
    link_.apduFromModule(1, claimsMore);
    link_.apduFromModule(1, sasAsyncMessage(1, {0x05}));
    ASSERT_TRUE(callbacksReach(2));
    // The valid message is the second callback, so the bad one caused none and left the session
    // connected.
    EXPECT_EQ((Bytes{0x05}), callbacks()[1].data);
}

TEST_F(SasResourceTest, ABrokenSessionIsFreedAndTheApplicationConnectsAgain) {
    link_.connect(1, "APPLIC_A");
    ASSERT_TRUE(callbacksReach(1));
    link_.sessionBroken(1);
    send(1, 0x01);
    // The two spaces before "session" are part of the traced text and must stay for the match.
    EXPECT_TRUE(trace_.waitFor("SAS_SessionLockBySlotIdAndNo() failed to get the  session"));

    // Connecting again works only if the broken session also released its application. Otherwise
    // no connect request would go out on session 5.
    link_.connect(5, "APPLIC_A");
    ASSERT_TRUE(callbacksReach(2));
    EXPECT_EQ(5, callbacks()[1].ssnb);
    send(5, 0x02);
    ASSERT_TRUE(WaitUntil("the asynchronous message sent on session 5", [&] {
        const auto sent = link_.sentApdus();
        return sent.back().tag == SAS_ASYNC_MSG_TAG && sent.back().ssnb == 5;
    }));
}

TEST_F(SasResourceTest, ATimerEndClosesTheSession) {
    link_.connect(6, "APPLIC_A");
    ASSERT_TRUE(callbacksReach(1));
    xmsg timer{};
    timer.type = APP_TMPEND;
    // The second value is the session number, the same 6 that the close request must name.
    timer.m_bd.timer = {0x30, 6};
    SAS_on_message(&timer);
    ASSERT_TRUE(WaitUntil("a close-session request",
                          [&] { return link_.proxyMessages(APP_CLOSE_SS_REQ).size() == 1; }));
    EXPECT_EQ(6, link_.proxyMessages(APP_CLOSE_SS_REQ)[0].m_bd.session_event.ssnb);
    // No close has been reported back, yet the session can no longer be found: the timer's end
    // frees the entry at once.
    send(6, 0x01);
    EXPECT_TRUE(trace_.waitFor("failed to get the  session"));
}

TEST_F(SasResourceTest, SendRefusesMissingEmptyAndOversizedMessages) {
    // One byte over the limit, the smallest size that must be refused.
    const Bytes big(SAS_MAX_MESSAGE_LENGTH + 1, 0);
    const uint8_t one[] = {1};
    EXPECT_EQ(-1, SAS_SendMsg(0, 1, nullptr, 1));
    EXPECT_EQ(-1, SAS_SendMsg(0, 1, one, 0));
    EXPECT_EQ(-1, SAS_SendMsg(0, 1, big.data(), static_cast<uint32_t>(big.size())));
    // The parameters are checked in the caller's thread, before anything is handed to the task, so
    // the lines can be counted without waiting.
    EXPECT_EQ(3u, trace_.count("SAS_SendMsg()- invalid parameters"));
    EXPECT_EQ(1, SAS_Init());
}

} // namespace
