// The whole host stack against the virtual stick: the module opens its
// sessions through the USB link, the physical and session layers and the
// proxy, whose resources are recording stand-ins.
#include "resource_standins.h"
#include "stick_rig.h"

#include "apdu.h"
#include "app_proxy.h"
#include "cistack/cistack_main.h"
#include "runtime/event.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tavello::test::countHandled;
using tavello::test::handledMessages;
using tavello::test::HandledXmsg;
using tavello::test::installResourceStandIns;
using tavello::test::resourceClosesSession;
using tavello::test::setResourceAction;
using tavello::test::StickRig;
using tavello::vstick::SpduRecord;
using Bytes = std::vector<uint8_t>;

const uint32_t kModuleOrder[] = {RESS_ID_RESOURCE_MANAGER,
                                 RESS_ID_APPLICATION_INFO,
                                 RESS_ID_CA_SUPPORT,
                                 RESS_ID_DATE_TIME,
                                 RESS_ID_MMI,
                                 RESS_ID_HOST_CONTROL,
                                 RESS_ID_SAS};
constexpr size_t kSessions = std::size(kModuleOrder);

// The length byte 7 covers one status byte, four bytes of resource id and two of session number,
// both high byte first. Id 0x00010041 with session 1 gives 92 07 00 00 01 00 41 00 01.
Bytes openResponse(uint32_t ressId, uint16_t ssnb) {
    return {0x92,
            0x07,
            0x00,
            static_cast<uint8_t>(ressId >> 24),
            static_cast<uint8_t>(ressId >> 16),
            static_cast<uint8_t>(ressId >> 8),
            static_cast<uint8_t>(ressId),
            static_cast<uint8_t>(ssnb >> 8),
            static_cast<uint8_t>(ssnb)};
}

class CiStackScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        installResourceStandIns();
        cistack_set_rm_task(appproxy_task);
        ASSERT_EQ(0, cistack_main());
        rig_.startLink(true);
        ASSERT_TRUE(allSessionsOpen());
    }

    bool allSessionsOpen() {
        return rig_.advanceUntil([&] { return rig_.module().openSessions().size() == kSessions; });
    }

    // The index after points into the module's records and lets a caller leave out SPDUs from
    // before a replug. The empty check has to come before bytes[0] is read.
    std::vector<Bytes> fromHost(uint8_t tag, size_t after = 0) {
        std::vector<Bytes> spdus;
        const auto records = rig_.module().records();
        for (size_t i = after; i < records.size(); ++i) {
            if (records[i].direction == SpduRecord::Direction::FromHost &&
                !records[i].bytes.empty() && records[i].bytes[0] == tag) {
                spdus.push_back(records[i].bytes);
            }
        }
        return spdus;
    }

    // Searches the whole record from the start, so an equal SPDU from earlier in the test also
    // counts. The SPDUs passed in must therefore be distinct within a test.
    bool moduleGot(const Bytes &spdu, SpduRecord::Direction direction) {
        return rig_.advanceUntil([&] {
            const auto records = rig_.module().records();
            return std::any_of(records.begin(), records.end(), [&](const SpduRecord &r) {
                return r.direction == direction && r.bytes == spdu;
            });
        });
    }

    bool handled(uint32_t ressId, uint8_t type, size_t count = 1) {
        return rig_.advanceUntil([&] { return countHandled(ressId, type) >= count; });
    }

    // Sessions 1-7 open in the module's order, as the module saw them.
    void expectOpenedInOrder(size_t recordsBefore) {
        std::vector<Bytes> expected;
        for (size_t n = 0; n < kSessions; ++n) {
            expected.push_back(openResponse(kModuleOrder[n], static_cast<uint16_t>(n + 1)));
        }
        // Comparing whole vectors catches a missing, extra or swapped response as well as a wrong
        // session number.
        EXPECT_EQ(expected, fromHost(0x92, recordsBefore));
    }

    // Declared before rig_, which is built from it and, as members are destroyed in reverse order,
    // goes away first.
    tavello::os::ScopedTestClock clock_;
    StickRig rig_{*clock_, tavello::vstick::defaultSessionScript()};
};

TEST_F(CiStackScenarioTest, SessionsOpenCarryApdusCloseAndComeBackAfterReplug) {
    expectOpenedInOrder(0);

    for (uint16_t ssnb = 1; ssnb <= kSessions; ++ssnb) {
        const uint32_t ressId = kModuleOrder[ssnb - 1];
        ASSERT_TRUE(rig_.module().sessions().sendApdu(ssnb, {0x9F, 0x80, 0x20, 0x01, 0x0A}));
        ASSERT_TRUE(handled(ressId, APP_APDU)) << "session " << ssnb;
        // The body repeats the session number, so an APDU sent on the wrong session would show.
        // For session 3 the module must record 90 02 00 03 9F 80 21 01 03.
        const uint8_t body[] = {static_cast<uint8_t>(ssnb)};
        send_app_apdu_to_proxy(ssnb, 0x9F8021, body, sizeof(body));
        EXPECT_TRUE(moduleGot({0x90, 0x02, 0x00, static_cast<uint8_t>(ssnb), 0x9F, 0x80, 0x21, 0x01,
                               static_cast<uint8_t>(ssnb)},
                              SpduRecord::Direction::FromHost));
    }
    // The loop above has already waited for an APDU at each resource, so this check cannot pass on
    // an empty list.
    for (const HandledXmsg &apdu : handledMessages()) {
        if (apdu.msg.type == APP_APDU) {
            EXPECT_EQ((Bytes{0x9F, 0x80, 0x20, 0x01, 0x0A}), apdu.apdu);
        }
    }

    // The module closes session 2.
    ASSERT_TRUE(rig_.module().sessions().closeSession(2));
    EXPECT_TRUE(moduleGot({0x96, 0x03, 0x00, 0x00, 0x02}, SpduRecord::Direction::FromHost));
    EXPECT_TRUE(handled(RESS_ID_APPLICATION_INFO, APP_SS_BROKEN));

    // A resource closes session 3 from its handler.
    setResourceAction(RESS_ID_CA_SUPPORT, [](const xmsg &msg) {
        if (msg.type == APP_APDU) {
            resourceClosesSession(msg.m_bd.m_app_apdu.ssnb);
        }
    });
    ASSERT_TRUE(rig_.module().sessions().sendApdu(3, {0x9F, 0x80, 0x31, 0x00}));
    // The direction is reversed compared with session 2: here the host sends the 0x95 request and
    // the module answers with 0x96.
    EXPECT_TRUE(moduleGot({0x95, 0x02, 0x00, 0x03}, SpduRecord::Direction::FromHost));
    EXPECT_TRUE(moduleGot({0x96, 0x03, 0x00, 0x00, 0x03}, SpduRecord::Direction::ToHost));
    EXPECT_TRUE(rig_.advanceUntil([&] { return rig_.module().openSessions().size() == 5; }));

    // Unplugging breaks the five open sessions and tells the resource manager.
    rig_.device().unplug();
    ASSERT_TRUE(handled(RESS_ID_RESOURCE_MANAGER, APP_TC_DELETED));
    for (uint32_t ressId : {RESS_ID_RESOURCE_MANAGER, RESS_ID_DATE_TIME, RESS_ID_MMI,
                            RESS_ID_HOST_CONTROL, RESS_ID_SAS}) {
        EXPECT_EQ(1u, countHandled(ressId, APP_SS_BROKEN)) << std::hex << ressId;
    }
    // The resource that closed its own session is not told that it broke, neither at the close nor
    // at the unplug.
    EXPECT_EQ(0u, countHandled(RESS_ID_CA_SUPPORT, APP_SS_BROKEN));
    EXPECT_TRUE(rig_.module().openSessions().empty());

    const size_t recordsBefore = rig_.module().records().size();
    rig_.device().plug();
    ASSERT_TRUE(allSessionsOpen());
    expectOpenedInOrder(recordsBefore);
}

TEST_F(CiStackScenarioTest, StalledWriteResetsTheStickAndSessionsOpenAgain) {
    const size_t eventsBefore = rig_.stickEvents().size();
    const size_t recordsBefore = rig_.module().records().size();
    // Armed before the send, so that the write of this APDU is the one that stalls.
    rig_.device().stallNextWrite();
    send_app_apdu_to_proxy(1, 0x9F8010, nullptr, 0);

    // The write waits out its 5 s; until then the stick stays as it is.
    EXPECT_FALSE(
        rig_.advanceUntil([&] { return rig_.stickEvents().size() > eventsBefore; }, 4900, 100));
    const std::vector<int> expected = {EVENT_STICK_OUT, EVENT_STICK_IN};
    // Waits for two more events; the comparison of the whole tail then also rejects a third one or
    // a swapped pair.
    ASSERT_TRUE(rig_.advanceUntil(
        [&] { return rig_.stickEvents().size() >= eventsBefore + expected.size(); }, 60000, 20));
    const auto events = rig_.stickEvents();
    EXPECT_EQ(expected, std::vector<int>(events.begin() + eventsBefore, events.end()));

    // The writer was freed: the module's sessions open again through it.
    ASSERT_TRUE(allSessionsOpen());
    expectOpenedInOrder(recordsBefore);
}

} // namespace
