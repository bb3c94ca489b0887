// Tune requests are acted on only while a host-control session is recorded:
// the first session opened is recorded, and a close of any host-control
// session forgets it. One lock guards the record and is held while the tune
// callback runs.
#include "ciresource/hc_resource.h"

#include "apdu.h"
#include "resource_messages.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

using namespace tavello::ciresource;

constexpr uint32_t kHcQueueSlots = 50;
// Slots 0 and 1 are accepted by HcSessParseAPDU.
constexpr uint8_t kHighestSlot = 1;

struct HcState {
    std::mutex lock;
    bool recorded = false;
    uint16_t recordedSsnb = 0;
    HC_TuneCallback tune = nullptr;
    // Stays 0 until hc_init has stored the created task's id, or for good if creation failed;
    // postToTask drops messages while it is 0.
    uint32_t taskId = 0;
};

HcState &hcState() {
    static HcState *state = new HcState; // lives until the process ends
    return *state;
}

// Never reset, so later hc_init calls do nothing, even when the first failed to create the task.
std::atomic<bool> g_initialised{false};

// Takes over msg.m_pbData: once the message is queued, hcTask frees it, and if it cannot be queued
// it is freed here. Callers must not touch the buffer afterwards.
void postToTask(const HcTaskMsg_t &msg) {
    const uint32_t taskId = hcState().taskId;
    if (taskId == 0 || SM_SendQueueByTaskid(taskId, &msg) != 1) {
        if (msg.m_u32Cmd == HC_CMD_SESSION_CLOSED) {
            sm_trace_l4(TRACE_MOD_HC, "HcSessionCloseReq send msg failed\r\n");
        }
        SM_Free(msg.m_pbData);
    }
}

// Runs on the hc task, so APDUs queued before the close are still parsed against the recorded
// session.
void forgetRecordedSession(const HcTaskMsg_t &msg) {
    {
        HcState &state = hcState();
        const std::lock_guard<std::mutex> guard(state.lock);
        state.recorded = false;
    }
    sm_trace_l4(TRACE_MOD_HC,
                "hc_task receive close session APDU, stMsg.m_u8Slotnb = %d, stMsg.m_u16Ssnb = "
                "%d\r\n",
                msg.m_u8Slotnb, msg.m_u16Ssnb);
}

// Handles one message to its end before receiving the next, which keeps APDUs and closes in queue
// order.
void hcTask(void *) {
    const uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        HcTaskMsg_t msg{};
        if (SM_ReceiveQueueByTaskid(self, &msg, SM_WAIT_FOREVER) != 1) {
            continue;
        }
        switch (msg.m_u32Cmd) {
        case HC_CMD_APDU:
            HcSessParseAPDU(msg.m_u8Slotnb, msg.m_u16Ssnb, msg.m_pbData, msg.m_u32Len);
            break;
        case HC_CMD_SESSION_CLOSED:
            forgetRecordedSession(msg);
            break;
        default:
            sm_trace_l4(TRACE_MOD_HC, "hc_task recv unknowed msg\r\n");
            break;
        }
        // Freed only after the switch, since parsing reads directly from this buffer; the
        // unknown-command branch reaches it too.
        SM_Free(msg.m_pbData);
    }
}

// Records the session directly instead of through the queue, and before answering, so the record
// is in place when the module learns that its session is open. Later requests are also answered
// SS_OK but leave the record as it is.
void onOpenRequest(const itc_session_request_t &request) {
    {
        HcState &state = hcState();
        const std::lock_guard<std::mutex> guard(state.lock);
        if (!state.recorded) {
            state.recorded = true;
            state.recordedSsnb = request.ssnb;
        }
    }
    answerOpenSession(request, SS_OK);
}

void onTimer(uint16_t ssnb) {
    sm_trace_l4(TRACE_MOD_HC,
                "hc_on_message() - is timer event, will send APP_CLOSE_SS_REQ to PROXY, "
                "ssnb=%d\r\n",
                ssnb);
    requestSessionClose(ssnb);
    // Queues the local close as well, so the record is dropped without waiting for the session to
    // be reported broken.
    HcSessionCloseReq(0, ssnb);
}

// A tune whose length field says 8 is read only when its 8 bytes are held.
void onTune(const HcState &state, const uint8_t *body, uint32_t fieldLength, uint32_t held) {
    if (fieldLength != HC_TUNE_BODY_BYTES || held < HC_TUNE_BODY_BYTES) {
        return;
    }
    // Four big-endian 16-bit ids fill the 8 bytes; a pair 0x01 0x2C reads as 300.
    const uint16_t networkId = SM_ReadU16BE(body);
    const uint16_t originalNetworkId = SM_ReadU16BE(body + 2);
    const uint16_t tsId = SM_ReadU16BE(body + 4);
    const uint16_t serviceId = SM_ReadU16BE(body + 6);
    sm_trace_l4(TRACE_MOD_HC, "HcSessParseAPDU() - NID[%d], ONID[%d], TSId[%d], SID[%d]\r\n",
                networkId, originalNetworkId, tsId, serviceId);
    if (state.tune == nullptr) {
        sm_trace_l4(TRACE_MOD_HC, "HcSessParseAPDU() - no tune callback, tune dropped\r\n");
        return;
    }
    // Runs with state.lock held by HcSessParseAPDU. The mutex is not recursive, so the callback
    // must not call hc_set_tune_callback or HcSessParseAPDU, and a slow callback also delays open
    // requests.
    state.tune(networkId, originalNetworkId, tsId, serviceId);
}

void onSessionBroken(uint16_t ssnb) {
    HcSessionCloseReq(0, ssnb);
}

void onApdus(const itc_app_apdu_t &apdus) {
    HcAPDURecv(0, apdus.ssnb, apdus.m_pbApdu, apdus.length);
}

ResourceHandlers handlers() {
    ResourceHandlers handlers{"hc_on_message", "Src\\modules\\ciresource\\hc", TRACE_MOD_HC};
    handlers.openRequest = onOpenRequest;
    handlers.broken = onSessionBroken;
    handlers.apdus = onApdus;
    handlers.timer = onTimer;
    handlers.traceUnknownTypes = false;
    return handlers;
}

} // namespace

// Waits for a running tune callback to return, so the previous callback is no longer in use once
// this returns. Passing null makes later tunes be traced and dropped.
extern "C" void hc_set_tune_callback(HC_TuneCallback callback) {
    HcState &state = hcState();
    const std::lock_guard<std::mutex> guard(state.lock);
    state.tune = callback;
}

extern "C" int hc_init(void) {
    // The atomic exchange lets exactly one caller go on to create the task, even if several arrive
    // together.
    if (g_initialised.exchange(true)) {
        sm_trace_l4(TRACE_MOD_HC, "hc_init have run\r\n");
        return 1;
    }
    sm_trace_l8(TRACE_MOD_HC, "hc_init() - task hc, stack %d, priority %d\r\n", 20480, 81);
    const uint32_t taskId = SM_CreateTask("hc", hcTask, nullptr, 0, 20480, 81, QUEUE_WAIT,
                                          sizeof(HcTaskMsg_t), kHcQueueSlots, 1, HC_TASK);
    if (taskId == 0) {
        sm_trace_l4(TRACE_MOD_HC, "hc_init() - create task hc failed\r\n");
    }
    hcState().taskId = taskId;
    return 0;
}

extern "C" int hc_on_message(xmsg *msg) {
    static const ResourceHandlers resource = handlers();
    return dispatchResourceMessage(msg, resource, __LINE__);
}

// Copies the bytes because parsing happens later on the hc task, when the caller's buffer may be
// gone. Null or empty input is ignored, and the APDU is dropped if memory runs out.
extern "C" void HcAPDURecv(uint8_t slot, uint16_t ssnb, const uint8_t *apdu, uint32_t length) {
    if (apdu == nullptr || length == 0) {
        return;
    }
    auto *copy = static_cast<uint8_t *>(SM_Malloc(length));
    if (copy == nullptr) {
        sm_trace_l4(TRACE_MOD_HC, "HcAPDURecv() - memory out\r\n");
        return;
    }
    std::memcpy(copy, apdu, length);
    postToTask(HcTaskMsg_t{HC_CMD_APDU, slot, ssnb, copy, length});
}

// Uses the same queue as the APDUs, so a close cannot overtake APDUs already posted.
extern "C" void HcSessionCloseReq(uint8_t slot, uint16_t ssnb) {
    postToTask(HcTaskMsg_t{HC_CMD_SESSION_CLOSED, slot, ssnb, nullptr, 0});
}

// Returns -1 only for a slot above 1; APDUs ignored for lack of a recorded session, a failed
// decode or another tag still give 0. The lock is held from the recorded check through the
// callback, so the session cannot be forgotten in between.
extern "C" int HcSessParseAPDU(uint8_t slot, uint16_t /*ssnb*/, const uint8_t *apdu,
                               uint32_t length) {
    if (slot > kHighestSlot) {
        sm_trace_l4(TRACE_MOD_HC, "HcSessParseAPDU found u32SlotId error\r\n");
        return -1;
    }
    HcState &state = hcState();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (!state.recorded) {
        return 0;
    }
    uint32_t tag = 0;
    uint32_t fieldLength = 0;
    const uint8_t *body = decode_apdu(apdu, length, &tag, &fieldLength);
    if (body == nullptr) {
        return 0;
    }
    if (tag == APDU_TAG_TUNE) {
        // The last argument is the byte count really present after the header: with a 4-byte
        // header, 12 bytes leave 8 and the tune is read, while 11 leave 7 and it is dropped.
        onTune(state, body, fieldLength, static_cast<uint32_t>(apdu + length - body));
    } else {
        sm_trace_l4(TRACE_MOD_HC, "HcSessParseAPDU receive error APDU tag\r\n");
    }
    return 0;
}
