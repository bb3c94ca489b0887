// The resource manager: the host's profile, the module's profile and the
// resource table rows it makes.
#include "resource_harness.h"
#include "trace_capture.h"

#include "app_proxy.h"
#include "rm_resource.h"

namespace {

using tavello::test::Bytes;
using tavello::test::RecordedXmsg;
using tavello::test::TraceCapture;

const Bytes kProfileEnq = {0x9F, 0x80, 0x10, 0x00};
const Bytes kProfileChanged = {0x9F, 0x80, 0x12, 0x00};
// The length 0x1C is 28, which is seven identifiers of four bytes each.
const Bytes kHostProfile = {0x9F, 0x80, 0x11, 0x1C, 0x00, 0x01, 0x00, 0x41, 0x00, 0x02, 0x00,
                            0x41, 0x00, 0x03, 0x00, 0x41, 0x00, 0x24, 0x00, 0x41, 0x00, 0x40,
                            0x00, 0x41, 0x00, 0x96, 0x10, 0x01, 0x00, 0x20, 0x00, 0x41};

// Builds a reply with each identifier high byte first: {0x00400042} becomes 9F 80 11 04 00 40 00
// 42. The single length byte limits a list to 31 identifiers, since 32 would need 128 bytes.
Bytes profileReply(const std::vector<uint32_t> &ids) {
    Bytes apdu = {0x9F, 0x80, 0x11, static_cast<uint8_t>(ids.size() * 4)};
    for (uint32_t id : ids) {
        apdu.insert(apdu.end(), {static_cast<uint8_t>(id >> 24), static_cast<uint8_t>(id >> 16),
                                 static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)});
    }
    return apdu;
}

class RmResourceTest : public tavello::test::ResourceHarness {
protected:
    // An open resource-manager session, its profile_enq taken.
    void openRm(uint16_t ssnb, uint8_t tcid = 1) {
        open(ssnb, RESS_ID_RESOURCE_MANAGER, tcid);
        // Taking the enquiry here leaves the next nextApdu() to the test's own exchange.
        EXPECT_EQ(std::make_pair(ssnb, kProfileEnq), nextApdu());
    }
};

TEST_F(RmResourceTest, OpenedSessionAsksForTheProfileAndEnquiryGetsTheHostsSevenIds) {
    openRm(1);
    apduFromModule(1, kProfileEnq);
    EXPECT_EQ(std::make_pair(uint16_t{1}, kHostProfile), nextApdu());
    apduFromModule(1, kProfileChanged);
    EXPECT_EQ(std::make_pair(uint16_t{1}, kProfileEnq), nextApdu());
}

TEST_F(RmResourceTest, ReplyWithoutNewRowsAnswersTheReplyingSessionOnly) {
    openRm(1);
    openRm(2);
    TraceCapture trace;
    apduFromModule(1, profileReply({}));
    EXPECT_EQ(std::make_pair(uint16_t{1}, kProfileChanged), nextApdu());
    // MMI in version 2: the host serves MMI itself, whatever a module offers.
    apduFromModule(2, profileReply({0x00400042}));
    EXPECT_EQ(std::make_pair(uint16_t{2}, kProfileChanged), nextApdu());
    // Row 4 is the fifth entry of kHostProfile, 0x00400041. It keeps the host's identifier, and
    // the first row after the host's own stays empty, so the module's version 2 was neither
    // swapped in nor appended.
    EXPECT_EQ(RESS_ID_MMI, ress_table[4].ressId);
    EXPECT_EQ(0u, ress_table[HOST_RESOURCE_COUNT].ressId);
    // A length that is no multiple of 4.
    apduFromModule(1, {0x9F, 0x80, 0x11, 0x06, 0x00, 0x01, 0x00, 0x41, 0x00, 0x02});
    EXPECT_TRUE(trace.waitFor("on_apdu_profile_reply() - invalid length=6"));
    // This also covers the two valid replies above: had either been announced to both sessions, a
    // further profile_changed would still come out here.
    EXPECT_TRUE(quiet());
}

TEST_F(RmResourceTest, NewerHostControlOfTheModuleTakesItsRowAndIsRouted) {
    openRm(1);
    openRm(2);
    // 0x00200042 is one version above the host's 0x00200041 and replaces it, while the private
    // identifier is unknown to the host and is added. New rows concern every listener, so both
    // sessions get profile_changed, not just the one that replied.
    apduFromModule(1, profileReply({0x00200042, 0xC0000101, 0xC0000101}));
    EXPECT_EQ(std::make_pair(uint16_t{1}, kProfileChanged), nextApdu());
    EXPECT_EQ(std::make_pair(uint16_t{2}, kProfileChanged), nextApdu());

    // Row 6 is the module's now, and the private identifier took two rows.
    Bytes expected = kHostProfile;
    // Nine identifiers now make 9 * 4 = 36 = 0x24 bytes. The seventh starts at 4 + 6 * 4 = 28, so
    // its version byte is at index 31.
    expected[3] = 0x24;
    expected[31] = 0x42;
    expected.insert(expected.end(), {0xC0, 0x00, 0x01, 0x01, 0xC0, 0x00, 0x01, 0x01});
    apduFromModule(2, kProfileEnq);
    EXPECT_EQ(std::make_pair(uint16_t{2}, expected), nextApdu());

    requestOpen(3, RESS_ID_HOST_CONTROL);
    const RecordedXmsg answer = nextToSession();
    EXPECT_EQ(SS_OK, answer.msg.m_bd.rm_open_rsp.status);
    // The request named the host's own identifier, yet the answer carries the module's newer one
    // and connection 1, where the reply that offered it came from.
    EXPECT_EQ(1, answer.msg.m_bd.rm_open_rsp.rtcid);
    EXPECT_EQ(0x00200042u, answer.msg.m_bd.rm_open_rsp.ressId);
}

TEST_F(RmResourceTest, GoneConnectionTakesItsRowsAndOnlyThenAnnouncesTheChange) {
    // The sessions sit on different connections, so one can go while the other stays to hear of
    // it.
    openRm(1, 1);
    openRm(2, 2);
    apduFromModule(1, profileReply({0xC0000101}));
    EXPECT_EQ(std::make_pair(uint16_t{1}, kProfileChanged), nextApdu());
    EXPECT_EQ(std::make_pair(uint16_t{2}, kProfileChanged), nextApdu());

    connectionDeleted(1);
    // Session 1 went with its connection, so the announcement goes to session 2 alone.
    EXPECT_EQ(std::make_pair(uint16_t{2}, kProfileChanged), nextApdu());
    EXPECT_EQ(0u, ress_table[HOST_RESOURCE_COUNT].ressId);
    connectionDeleted(3); // offered nothing
    EXPECT_TRUE(quiet());
}

TEST_F(RmResourceTest, SessionBeyondTheTableIsRefused) {
    expectSessionLimit(RESS_ID_RESOURCE_MANAGER, RM_MAX_SESSIONS);
}

TEST_F(RmResourceTest, ApdusBeforeOneThatClaimsTooMuchAreHandled) {
    openRm(1);
    TraceCapture trace;
    Bytes buffer = kProfileEnq;
    // The buffer now holds a complete enquiry and then an APDU that claims five body bytes with
    // only two present. The first must be answered before the second ends the walk.
    buffer.insert(buffer.end(), {0x9F, 0x80, 0x12, 0x05, 0x00, 0x00});
    apduFromModule(1, buffer);
    EXPECT_EQ(std::make_pair(uint16_t{1}, kHostProfile), nextApdu());
    EXPECT_TRUE(trace.waitFor("rm_on_message() - length error in apdu"));
    EXPECT_TRUE(quiet());
}

} // namespace
