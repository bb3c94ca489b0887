// Sending and receiving xmsgs over the task queues of the runtime.
//
// Every post to a CI task goes through ITC_SendXmsg and every receive through
// ITC_RecvXmsg, so each addressable aid keeps an exact count of the messages
// that are queued to it or on their way. The count lets a task post to its
// own queue without ever waiting on itself, and lets a task that detaches
// drain its queue so that no PDU is left behind in it.
#include "cistack/itc.h"
#include "itc_caller.h"

#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <array>
#include <atomic>
#include <cstring>
#include <deque>

using tavello::cistack::currentCaller;

namespace {

constexpr uint32_t kAddressableAids = 16;
constexpr int kUsableSlots = ITC_QUEUE_SLOTS - 1;
// A detaching task waits this long for posts already under way.
constexpr int32_t kDrainPollMs = 10;
constexpr int kDrainIdlePolls = 20;

struct Mailbox {
    std::atomic<int> pending{0}; // posted or being posted, not yet received
    std::atomic<bool> closing{false};
};

Mailbox g_mailboxes[kAddressableAids];

// Own-queue posts that found the queue full, in posting order. Only the task
// that owns the aid touches its list.
std::deque<xmsg> &overflowOf(uint32_t aid) {
    static auto *lists = new std::array<std::deque<xmsg>, kAddressableAids>();
    return (*lists)[aid];
}

bool isAddressable(uint32_t aid) {
    return aid < kAddressableAids;
}

bool tryReserveSlot(Mailbox &box) {
    int current = box.pending.load();
    while (current < kUsableSlots) {
        if (box.pending.compare_exchange_weak(current, current + 1)) {
            return true;
        }
    }
    return false;
}

void traceSendFailed() {
    const auto caller = currentCaller();
    sm_trace_l4(TRACE_MOD_ITC, "ITC_SendXmsg() - [%s %ld]send queue failed\r\n", caller.name,
                caller.taskId);
}

int postToOwnQueue(uint32_t taskId, uint32_t aid, const xmsg *msg) {
    Mailbox &box = g_mailboxes[aid];
    std::deque<xmsg> &overflow = overflowOf(aid);
    if (!overflow.empty() || !tryReserveSlot(box)) {
        overflow.push_back(*msg);
        return 1;
    }
    if (SM_SendQueueByTaskid(taskId, msg) != 1) {
        box.pending.fetch_sub(1);
        traceSendFailed();
        return 0;
    }
    return 1;
}

int postToOtherTask(uint32_t taskId, uint32_t aid, const xmsg *msg) {
    Mailbox &box = g_mailboxes[aid];
    box.pending.fetch_add(1);
    if (box.closing.load() || SM_SendQueueByTaskid(taskId, msg) != 1) {
        box.pending.fetch_sub(1);
        traceSendFailed();
        return 0;
    }
    return 1;
}

void feedOverflow(uint32_t taskId, uint32_t aid) {
    Mailbox &box = g_mailboxes[aid];
    std::deque<xmsg> &overflow = overflowOf(aid);
    while (!overflow.empty() && tryReserveSlot(box)) {
        if (SM_SendQueueByTaskid(taskId, &overflow.front()) != 1) {
            box.pending.fetch_sub(1);
            return;
        }
        overflow.pop_front();
    }
}

void traceReceived(const xmsg &msg) {
    const auto caller = currentCaller();
    const uint8_t sender = ITC_SENDER(msg.sndrcver);
    const uint8_t receiver = ITC_RECEIVER(msg.sndrcver);
    sm_trace_l8(TRACE_MOD_ITC,
                "ITC_RecvXmsg() - [%s %ld]Received XMSG,msg=%s(0x%02X),%s(%d)-->%s(%d)\r\n",
                caller.name, caller.taskId, ITC_GetXmsgName(msg.type), msg.type,
                ITC_GetAidName(sender), sender, ITC_GetAidName(receiver), receiver);
}

// Frees every message still queued to the detaching task, including posts
// that were under way when it started to close.
void drainOwnQueue(uint32_t taskId, uint32_t aid) {
    Mailbox &box = g_mailboxes[aid];
    box.closing.store(true);
    std::deque<xmsg> &overflow = overflowOf(aid);
    for (xmsg &msg : overflow) {
        FreeXmsg(&msg);
    }
    overflow.clear();
    int idlePolls = 0;
    while (box.pending.load() > 0 && idlePolls < kDrainIdlePolls) {
        xmsg msg{};
        if (SM_ReceiveQueueByTaskid(taskId, &msg, kDrainPollMs) == 1) {
            box.pending.fetch_sub(1);
            FreeXmsg(&msg);
            idlePolls = 0;
        } else {
            ++idlePolls;
        }
    }
}

} // namespace

extern "C" int ITC_Init(uint32_t aid) {
    if (isAddressable(aid)) {
        g_mailboxes[aid].closing.store(false);
    }
    const auto caller = currentCaller();
    sm_trace_l8(TRACE_MOD_ITC, "ITC_Init() - [%s %ld]attached,aid=%ld\r\n", caller.name,
                caller.taskId, (long)aid);
    return 1;
}

extern "C" int ITC_End(void) {
    const uint32_t taskId = SM_GetCurrentTaskId();
    if (taskId == 0) {
        return 1;
    }
    const uint32_t aid = SM_GetAidByTaskid(taskId);
    if (isAddressable(aid)) {
        drainOwnQueue(taskId, aid);
    }
    const auto caller = currentCaller();
    sm_trace_l8(TRACE_MOD_ITC, "ITC_End() - [%s %ld]detached\r\n", caller.name, caller.taskId);
    SM_FreeTaskId(taskId);
    return 1;
}

extern "C" int ITC_SendXmsg(const xmsg *msg) {
    const uint32_t aid = ITC_RECEIVER(msg->sndrcver);
    const uint32_t taskId = SM_GetTaskIdByAid(aid);
    if (taskId == 0) {
        const auto caller = currentCaller();
        sm_trace_l4(TRACE_MOD_ITC, "ITC_SendXmsg() - [%s %ld]invalid sndrcver=0x%02X\r\n",
                    caller.name, caller.taskId, msg->sndrcver);
        return 0;
    }
    if (taskId == SM_GetCurrentTaskId()) {
        return postToOwnQueue(taskId, aid, msg);
    }
    return postToOtherTask(taskId, aid, msg);
}

extern "C" int ITC_RecvXmsg(xmsg *msg, uint16_t timeoutMs) {
    std::memset(msg, 0, sizeof(*msg));
    const uint32_t taskId = SM_GetCurrentTaskId();
    const auto caller = currentCaller();
    if (taskId == 0) {
        sm_trace_l4(TRACE_MOD_ITC, "ITC_RecvXmsg() - [%s %ld]invalid taskid\r\n", caller.name,
                    caller.taskId);
        return 0;
    }
    const uint32_t aid = SM_GetAidByTaskid(taskId);
    if (isAddressable(aid)) {
        feedOverflow(taskId, aid);
    }
    const int32_t wait = timeoutMs == ITC_WAIT_FOREVER ? SM_WAIT_FOREVER : (int32_t)timeoutMs;
    if (SM_ReceiveQueueByTaskid(taskId, msg, wait) != 1) {
        std::memset(msg, 0, sizeof(*msg));
        sm_trace_l8(TRACE_MOD_ITC, "ITC_RecvXmsg() - [%s %ld]receive queue timeout\r\n",
                    caller.name, caller.taskId);
        return 1;
    }
    if (isAddressable(aid)) {
        g_mailboxes[aid].pending.fetch_sub(1);
    }
    traceReceived(*msg);
    return 1;
}
