// The physical layer: its two tasks against the virtual stick behind the
// USB link, with a recording stand-in of the session task; and its state
// machine alone.
#include "stick_rig.h"
#include "trace_capture.h"
#include "xmsg_recorder.h"

#include "physical.h"
#include "stick_identity.h"

#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <gtest/gtest.h>

namespace {

using tavello::test::createStackTask;
using tavello::test::heapCopy;
using tavello::test::RecordedXmsg;
using tavello::test::StickRig;
using tavello::test::TraceCapture;
using tavello::test::XmsgRecorder;
using Bytes = std::vector<uint8_t>;

// Tests the physical layer at two levels. PhysicalLayerTest runs its writer and reader tasks
// against the virtual stick: tests plug, unplug or send on the stick side, hand over SPDUs on the
// session side, and let test time run until the recorder or the device shows the result.
// PhysicalStateTest leaves out the tasks and the stick and calls the state machine directly with
// module events. Both watch the messages that reach a recorder in the session task's place.
class PhysicalLayerTest : public ::testing::Test {
protected:
    void SetUp() override { session_ = std::make_unique<XmsgRecorder>(SESS_TASK, "fake_session"); }

    // As the stack start does it.
    void startPhysicalTasks() {
        PHYS_DRVListen();
        ASSERT_NE(0u, createStackTask("physical", physical, PHYS_TASK));
        ASSERT_NE(0u, createStackTask("physical_read", physical_read, PHYS_READ_TASK));
    }

    // Waits until the session stand-in got a message of that type.
    RecordedXmsg expectToSession(uint8_t type) {
        RecordedXmsg record{};
        // The total recorded so far is count(), and taken_ is the number already read, so after
        // two messages this waits for a third. Test time has to advance here, since the tasks
        // sleep on the test clock.
        EXPECT_TRUE(rig_.advanceUntil([&] { return session_->count() > taken_; }));
        EXPECT_TRUE(session_->next(record));
        ++taken_;
        EXPECT_EQ(type, record.msg.type);
        // Sender 1, the physical layer, and receiver 4, the session task.
        EXPECT_EQ(0x14, record.msg.sndrcver);
        return record;
    }

    // Consumes the SS_TC_CREATED message, so a test that calls this reads only what comes after
    // it.
    void connect() {
        startPhysicalTasks();
        rig_.startLink(true);
        EXPECT_EQ(1, expectToSession(SS_TC_CREATED).msg.m_bd.connection.tcid);
    }

    void spduFromSession(const Bytes &spdu, uint8_t tcid) {
        xmsg msg{};
        msg.type = SPDU;
        msg.sndrcver = ITC_SNDRCVER(SESS_TASK, PHYS_TASK);
        // A heap copy, because the physical task may read the bytes after this call has returned.
        msg.m_bd.spdu = {tcid, heapCopy(spdu), static_cast<uint32_t>(spdu.size())};
        ASSERT_EQ(1, ITC_SendXmsg(&msg));
    }

    tavello::os::ScopedTestClock clock_;
    // The session script is empty, so the SPDUs from the module are those a test sends with
    // sendRaw.
    StickRig rig_{*clock_, {}};
    std::unique_ptr<XmsgRecorder> session_;
    size_t taken_ = 0;
};

TEST_F(PhysicalLayerTest, WithoutStickPollsEveryHalfSecondAndStaysSilent) {
    TraceCapture trace;
    startPhysicalTasks();
    rig_.startLink(false);
    const char attempt[] = "PHYS_InitModule() - card insert failed";
    // From the second attempt on, the reader is woken by the clock, so each
    // step lets it go back to sleep before the next.
    constexpr uint32_t kSettleMs = 1000;
    // Stops just after the second attempt, so the 2000 ms that follow hold four more at 500 ms
    // apart: 2 + 4 = 6.
    while (trace.count(attempt) < 2) {
        clock_->advanceInSteps(10, 10, kSettleMs);
    }
    clock_->advanceInSteps(2000, 100, kSettleMs);
    EXPECT_EQ(6u, trace.count(attempt)) << "one attempt every 500 ms";
    EXPECT_EQ(0u, session_->count());
}

TEST_F(PhysicalLayerTest, OpenedStickBecomesConnectionOne) {
    connect();
}

TEST_F(PhysicalLayerTest, SpduIsWrittenAsOneTransferOnItsConnectionOnly) {
    connect();
    const Bytes spdu = {0x92, 0x07, 0x00, 0x00, 0x01, 0x00, 0x41, 0x00, 0x01};
    // Sent first, on a connection that does not exist. The queue keeps its order, so once the
    // second SPDU is on the device, this one has been passed over.
    spduFromSession({0x95, 0x02, 0x00, 0x01}, 2);
    spduFromSession(spdu, 1);
    ASSERT_TRUE(rig_.advanceUntil([&] { return !rig_.device().outTransfers().empty(); }));
    EXPECT_EQ(std::vector<Bytes>{spdu}, rig_.device().outTransfers());
}

TEST_F(PhysicalLayerTest, EveryReadBecomesOneSpduAndEmptyReadsAreDropped) {
    connect();
    rig_.module().sessions().sendRaw({});
    rig_.module().sessions().sendRaw({0x91, 0x04, 0x00, 0x01, 0x00, 0x41});
    rig_.module().sessions().sendRaw({0x95, 0x02, 0x00, 0x01});
    // The empty read was sent first, so finding the 0x91 SPDU here shows that it was dropped.
    const RecordedXmsg first = expectToSession(SPDU);
    EXPECT_EQ(1, first.msg.m_bd.spdu.tcid);
    EXPECT_EQ((Bytes{0x91, 0x04, 0x00, 0x01, 0x00, 0x41}), first.pdu);
    EXPECT_EQ((Bytes{0x95, 0x02, 0x00, 0x01}), expectToSession(SPDU).pdu);
}

TEST_F(PhysicalLayerTest, UnplugDuringReadEndsConnectionAndReplugRestoresIt) {
    connect();
    rig_.device().unplug();
    EXPECT_EQ(1, expectToSession(SS_TC_DELETED).msg.m_bd.connection.tcid);
    rig_.device().plug();
    EXPECT_EQ(1, expectToSession(SS_TC_CREATED).msg.m_bd.connection.tcid);
}

// "physical_read" starts polling only once "physical" has opened the driver.
TEST_F(PhysicalLayerTest, ReaderWaitsForTheWriterBeforeTouchingTheDriver) {
    sm_trace_set_level(TRACE_MOD_PHYS, 8);
    TraceCapture trace;
    ASSERT_NE(0u, createStackTask("physical_read", physical_read, PHYS_READ_TASK));
    ASSERT_TRUE(clock_->waitForSleepers(1));
    clock_->advanceInSteps(1000, PHYS_READY_POLL_MS);
    EXPECT_GE(trace.count("physical_read() - waiting ...."), 10u);
    EXPECT_EQ(0u, trace.count("PHYS_"));

    PHYS_DRVListen();
    ASSERT_NE(0u, createStackTask("physical", physical, PHYS_TASK));
    rig_.startLink(true);
    EXPECT_EQ(1, expectToSession(SS_TC_CREATED).msg.m_bd.connection.tcid);
    EXPECT_GT(rig_.device().transferCount(tavello::usb::kStickCiInEndpoint), 0u);
}

// The state machine alone, driven with module events as "physical_read"
// raises them.
class PhysicalStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, SM_Init());
        session_ = std::make_unique<XmsgRecorder>(SESS_TASK, "fake_session");
        ASSERT_EQ(1, PHYSICAL_Init());
    }

    static void moduleEvent(uint8_t type, const Bytes &data = {}) {
        // The message needs a non-const pointer, and this copy is gone on return, so
        // PHYSICAL_State has to copy the bytes it forwards.
        Bytes bytes = data;
        xmsg msg{};
        msg.type = type;
        msg.m_bd.module_event.slotId = PHYS_SLOT_ID;
        msg.m_bd.module_event.status = 1;
        msg.m_bd.module_event.length = static_cast<uint32_t>(bytes.size());
        msg.m_bd.module_event.data = bytes.data();
        PHYSICAL_State(&msg);
    }

    std::unique_ptr<XmsgRecorder> session_;
};

TEST_F(PhysicalStateTest, ConnectionFollowsInsertAndExtract) {
    TraceCapture trace;
    moduleEvent(PH_INSERT);
    moduleEvent(PH_INSERT);
    EXPECT_TRUE(trace.contains("module already connected"));
    moduleEvent(PH_DATA, {});
    moduleEvent(PH_DATA, {0x95, 0x02, 0x00, 0x01});
    moduleEvent(PH_EXTRACT);
    moduleEvent(PH_DATA, {0x95, 0x02, 0x00, 0x01});
    moduleEvent(PH_INSERT);

    // Seven events give four messages: the second insert, the empty read and the read after the
    // extract send nothing. The wait for a fifth confirms that.
    ASSERT_TRUE(session_->waitForCount(4));
    EXPECT_FALSE(session_->waitForCount(5, std::chrono::milliseconds(200)));
    const auto messages = session_->messages();
    EXPECT_EQ(SS_TC_CREATED, messages[0].msg.type);
    EXPECT_EQ(SPDU, messages[1].msg.type);
    EXPECT_EQ((Bytes{0x95, 0x02, 0x00, 0x01}), messages[1].pdu);
    EXPECT_EQ(SS_TC_DELETED, messages[2].msg.type);
    EXPECT_EQ(SS_TC_CREATED, messages[3].msg.type);
}

} // namespace
