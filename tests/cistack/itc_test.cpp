// Inter-task messages: addressing, receiving, PDU ownership and posts of a
// task to its own queue.
#include "trace_capture.h"
#include "xmsg_recorder.h"

#include "cistack/itc.h"

#include "runtime/sm_heap.h"
#include "runtime/sm_semaphore.h"
#include "runtime/sm_task.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using tavello::test::TraceCapture;
using tavello::test::XmsgRecorder;

// Runs a function on a fresh CI task (aid given) and waits for it to end.
void runOnTask(uint32_t aid, std::function<void()> work) {
    // Lives on the caller's stack and reaches the task by address, so the caller waits for done
    // before it returns.
    struct Job {
        std::function<void()> work;
        SM_SEM done;
    } job{std::move(work), nullptr};
    ASSERT_EQ(0, SM_CreateSemaphore(&job.done, "done", 0));
    ASSERT_NE(0u, SM_CreateTask(
                      "worker",
                      [](void *arg) {
                          auto *running = static_cast<Job *>(arg);
                          running->work();
                          // The last use of the job: once the caller wakes, it deletes the
                          // semaphore and its stack frame goes.
                          SM_SignalSemaphore(running->done);
                      },
                      &job, 0, 0x10000, 0, QUEUE_WAIT, sizeof(xmsg), ITC_QUEUE_SLOTS, 1, aid));
    ASSERT_EQ(1, SM_WaitSemaphore(job.done, 10000));
    SM_DeleteSemaphore(job.done);
}

// The message owns its four-byte buffer. A successful send hands it to the receiver, while after a
// failed one the sender still has to free it, as the late send in the last test does. The sender
// is fixed as RM_TASK.
xmsg apduMessage(uint8_t receiver, uint16_t ssnb) {
    xmsg msg{};
    msg.type = APDU;
    msg.sndrcver = ITC_SNDRCVER(RM_TASK, receiver);
    msg.m_bd.apdu.ssnb = ssnb;
    msg.m_bd.apdu.pbApdu = static_cast<uint8_t *>(ITC_DynAlloc(4));
    msg.m_bd.apdu.length = 4;
    return msg;
}

class ItcTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, SM_Init()); }
};

TEST_F(ItcTest, SendToAidWithoutTaskFails) {
    TraceCapture trace;
    for (uint8_t aid : {LINK_TASK, TRAN_TASK, SPY_TASK}) {
        xmsg msg{};
        msg.type = SS_TC_CREATED;
        msg.sndrcver = ITC_SNDRCVER(SESS_TASK, aid);
        // These messages carry no PDU, so a refused send leaves nothing to free.
        EXPECT_EQ(0, ITC_SendXmsg(&msg)) << "aid " << int(aid);
    }
    EXPECT_EQ(3u, trace.count("invalid sndrcver"));
}

TEST_F(ItcTest, ReceiveTimesOutWithEmptyMessageAndNeedsATask) {
    xmsg msg{};
    // A non-zero type beforehand, so that the zero afterwards shows that the receive cleared it.
    msg.type = 0x55;
    EXPECT_EQ(0, ITC_RecvXmsg(&msg, 50)) << "the caller is no task";
    EXPECT_EQ(0, msg.type);

    runOnTask(SESS_TASK, [] {
        xmsg received{};
        received.type = 0x55;
        // On a task a timeout still returns 1, so the caller has to recognise it by type 0 and not
        // by the result.
        EXPECT_EQ(1, ITC_RecvXmsg(&received, 50));
        EXPECT_EQ(0, received.type);
    });
}

TEST_F(ItcTest, MessageArrivesWholeWithItsPdu) {
    // The recorder has to exist first, because a send to an aid without a task fails.
    XmsgRecorder session(SESS_TASK, "fake_session");
    xmsg msg = apduMessage(SESS_TASK, 7);
    msg.m_bd.apdu.pbApdu[0] = 0x9F;
    ASSERT_EQ(1, ITC_SendXmsg(&msg));
    tavello::test::RecordedXmsg record;
    ASSERT_TRUE(session.next(record));
    EXPECT_EQ(APDU, record.msg.type);
    // The sender is in the high four bits and the receiver in the low four: RM_TASK 5 and
    // SESS_TASK 4 give 0x54.
    EXPECT_EQ(0x54, record.msg.sndrcver);
    EXPECT_EQ(7, record.msg.m_bd.apdu.ssnb);
    ASSERT_EQ(4u, record.pdu.size());
    EXPECT_EQ(0x9F, record.pdu[0]);
}

TEST_F(ItcTest, FreeXmsgReleasesOnlyWhatTheMessageOwns) {
    xmsg appApdu{};
    appApdu.type = APP_APDU;
    appApdu.m_bd.m_app_apdu.m_pbApdu = static_cast<uint8_t *>(ITC_DynAlloc(16));
    appApdu.m_bd.m_app_apdu.length = 16;
    FreeXmsg(&appApdu);
    EXPECT_EQ(nullptr, appApdu.m_bd.m_app_apdu.m_pbApdu);

    uint8_t readBuffer[8] = {};
    xmsg data{};
    data.type = PH_DATA;
    data.m_bd.module_event.data = readBuffer; // not owned: freeing it would be caught
    data.m_bd.module_event.length = sizeof(readBuffer);
    FreeXmsg(&data);
    EXPECT_EQ(readBuffer, data.m_bd.module_event.data);

    FreeXmsg(nullptr);
}

TEST_F(ItcTest, NamesOfMessageTypes) {
    EXPECT_STREQ("NA_MSG", ITC_GetXmsgName(APP_APDU));
    EXPECT_STREQ("SPDU", ITC_GetXmsgName(SPDU));
    EXPECT_STREQ("sessout_timer", ITC_GetXmsgName(SESSOUT_TIMER));
    EXPECT_STREQ("close_session_response", ITC_GetXmsgName(0x96));
    EXPECT_STREQ("RM_TASK", ITC_GetAidName(RM_TASK));
    EXPECT_STREQ("UNKN_TASK", ITC_GetAidName(MMI_TASK));
}

TEST_F(ItcTest, SpyRecordIsWrittenAsText) {
    FILE *file = std::tmpfile();
    ASSERT_NE(nullptr, file);
    // Seventeen bytes fill one row of sixteen and start a second, so both row breaks appear in the
    // text.
    uint8_t bytes[17];
    for (uint8_t i = 0; i < sizeof(bytes); ++i) {
        bytes[i] = i;
    }
    ITC_SendXpck(fileno(file), 2, 1, bytes, sizeof(bytes));
    // The count has to be refused before the buffer is read, as bytes holds only 17. The size
    // check at the end shows that nothing was appended.
    ITC_SendXpck(fileno(file), 2, 1, bytes, 1025); // longer than a record holds
    std::rewind(file);
    char text[512] = {};
    std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    const std::string record = text;
    // The time in the middle of the record varies, so the text before it and the text after it are
    // checked apart.
    EXPECT_EQ(0u, record.find("type:PDU, direction:H->M, time:"));
    const std::string data = " ms, data[17]:\r\n0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, "
                             "0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, \r\n0x10, \r\n";
    ASSERT_NE(std::string::npos, record.find(data));
    EXPECT_EQ(record.size(), record.find(data) + data.size());
}

TEST_F(ItcTest, DynAllocRefusesSizeZero) {
    TraceCapture trace;
    EXPECT_EQ(nullptr, ITC_DynAlloc(0));
    EXPECT_TRUE(trace.contains("ITC_DynAlloc() - size=0 is invalid"));
    EXPECT_EQ(0, ITC_DynFree(nullptr));
}

// Far more posts than the queue holds, in one go, from the task to itself:
// none waits, none is lost, the order holds.
TEST_F(ItcTest, PostsToOwnQueueNeverWaitAndKeepTheirOrder) {
    runOnTask(RM_TASK, [] {
        // A send that waited for room would hang here, since the only reader of the queue is the
        // task that is sending.
        constexpr int kPosts = 200;
        for (int n = 0; n < kPosts; ++n) {
            xmsg msg = apduMessage(RM_TASK, static_cast<uint16_t>(n));
            ASSERT_EQ(1, ITC_SendXmsg(&msg));
        }
        for (int n = 0; n < kPosts; ++n) {
            xmsg msg{};
            ASSERT_EQ(1, ITC_RecvXmsg(&msg, 1000));
            ASSERT_EQ(APDU, msg.type);
            // Here ssnb serves as a sequence number, so a lost or overtaken message shows as a
            // mismatch.
            EXPECT_EQ(n, msg.m_bd.apdu.ssnb);
            FreeXmsg(&msg);
        }
        xmsg empty{};
        // An empty result after 200 receives shows that no message was delivered twice.
        EXPECT_EQ(1, ITC_RecvXmsg(&empty, 10));
        EXPECT_EQ(0, empty.type);
    });
}

// A task that detaches frees what is still queued to it, and later sends to
// its aid fail so that the sender keeps its PDU.
TEST_F(ItcTest, DetachingTaskLeavesNoPduBehind) {
    runOnTask(RM_TASK, [] {
        for (int n = 0; n < 30; ++n) {
            xmsg msg = apduMessage(RM_TASK, static_cast<uint16_t>(n));
            ASSERT_EQ(1, ITC_SendXmsg(&msg));
        }
        // Called on the task itself, with 30 unreceived messages in its queue that each hold a
        // PDU.
        ITC_End();
    });
    xmsg late = apduMessage(RM_TASK, 1);
    EXPECT_EQ(0, ITC_SendXmsg(&late));
    FreeXmsg(&late);
}

} // namespace
