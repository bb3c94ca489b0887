// "DecoderPlay_Task": the only task that works on the graph. A decoder
// request waits until the queue has been quiet for 10 ms, and a newer one
// replaces it meanwhile, so a burst of stop and start requests collapses
// into the last; in the quiet periods between them the cached window
// requests are applied one at a time. Quiet periods are measured on the
// program's clock. With no request to run and none waiting in the FIFO the
// task sleeps until a message comes (storing a window request sends one)
// instead of looking every 10 ms.
#include "graph/direct_show.h"
#include "graph_log.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "runtime/sm_time.h"
#include "stick/link/decoder_bridge.h"

#include <cstring>

namespace {

constexpr uint32_t kQuietMs = 10;
const char *const kTaskName = "DecoderPlay_Task";

uint8_t g_requestBuffer[PLAY_REQUEST_MAX_DATA];
uint8_t g_playControlBuffer[PLAY_REQUEST_MAX_DATA];
PlayRequestSlot g_request;
PlayRequestSlot g_playControl;

// A message of the queue becomes the waiting request, replacing the one
// before; short or oversized messages are dropped.
void TakeDecoderRequest(const SM_TaskMsg &msg) {
    if (msg.data == nullptr || msg.len < sizeof(EsList)) {
        return;
    }
    if (msg.len > PLAY_REQUEST_MAX_DATA) {
        GraphLogTrace(4, "%s() - decoder request %u with %u bytes refused (at most %u)\n",
                      kTaskName, msg.cmd, msg.len, PLAY_REQUEST_MAX_DATA);
        return;
    }
    std::memcpy(g_request.data, msg.data, msg.len);
    g_request.cmd = msg.cmd;
    g_request.len = msg.len;
    DirectShow *graph = DirectShow::Instance();
    if (graph != nullptr && (msg.cmd == DECODER_START_PLAY || msg.cmd == DECODER_UPDATE_PLAY)) {
        graph->ArmFailureNotification();
    }
}

struct DecoderOperation {
    uint32_t cmd;
    const char *name;
    HRESULT (DirectShow::*run)(PlayRequestSlot *, PlayRequestSlot *);
    const char *failure;
};

const DecoderOperation kOperations[] = {
    {DECODER_START_PLAY, "DECODER_START_PLAY", &DirectShow::DecoderPlayStart,
     "%s() - DecoderPlayStart Failed!hr=0x%x\n"},
    {DECODER_STOP_PLAY, "DECODER_STOP_PLAY", &DirectShow::DecoderPlayStop,
     "%s() - DecoderPlayStop Failed!hr=0x%x\n"},
    {DECODER_UPDATE_PLAY, "DECODER_UPDATE_PLAY", &DirectShow::DecoderPlayUpdate,
     "%s() - DecoderPlayUpdate Failed!hr=0x%x\n"},
};

void RunDecoderRequest(DirectShow *graph) {
    OSAL_LocalTime now{};
    OSAL_GetLocalTime(&now);
    graph->SetRequestTime(now);
    for (const DecoderOperation &operation : kOperations) {
        if (operation.cmd != g_request.cmd) {
            continue;
        }
        GraphLog("%s() - Decoder Receive %s  line:%d,time:%4d/%02d/%02d %02d:%02d:%02d.%03d\n",
                 kTaskName, operation.name, __LINE__, now.year, now.month, now.day, now.hour,
                 now.minute, now.second, now.millisecond);
        HRESULT hr = (graph->*operation.run)(&g_request, &g_playControl);
        if (FAILED(hr)) {
            GraphLogTrace(4, operation.failure, kTaskName, hr);
        }
        return;
    }
    g_request.cmd = 0;
    g_request.len = 0;
}

// Nothing to run and nothing to apply: only a message can change that.
bool Idle() {
    DirectShow *graph = DirectShow::Instance();
    return g_request.len == 0 && graph != nullptr && graph->HasGraph() &&
           !graph->PlayControlRequestsWaiting();
}

} // namespace

extern "C" void DecoderPlay_Task(void *) {
    uint32_t self = SM_GetCurrentTaskId();
    g_request = {0, g_requestBuffer, 0};
    g_playControl = {0, g_playControlBuffer, 0};
    uint64_t lastActivity = SM_GetTickCount64();
    for (;;) {
        SM_TaskMsg msg{};
        const int32_t wait = Idle() ? SM_WAIT_FOREVER : static_cast<int32_t>(kQuietMs);
        if (SM_ReceiveQueueByTaskid(self, &msg, wait) == 1) {
            if (msg.cmd == DECODER_PLAY_CONTROL_WAITING) {
                SM_Free(msg.data);
                continue;
            }
            TakeDecoderRequest(msg);
            SM_Free(msg.data);
            lastActivity = SM_GetTickCount64();
            continue;
        }
        if (SM_GetTickCount64() - lastActivity < kQuietMs) {
            continue;
        }
        DirectShow *graph = DirectShow::Instance();
        if (graph == nullptr || !graph->HasGraph()) {
            continue;
        }
        if (g_request.len == 0) {
            graph->ServePlayControlRequest(&g_playControl, kTaskName);
        } else {
            RunDecoderRequest(graph);
        }
        lastActivity = SM_GetTickCount64();
    }
}
