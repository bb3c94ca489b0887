// "PlayControl_Task": caches the window requests of the user interface for
// "DecoderPlay_Task". Also the graph's process-wide settings.
#include "graph/direct_show.h"
#include "graph_log.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "stick/link/decoder_bridge.h"

#include <atomic>

namespace {

// Stays 0 until PlayControlTaskStart has created the task, and is 0 again when that creation
// failed.
std::atomic<uint32_t> g_playControlTaskId{0};

constexpr uint32_t kTaskStack = 10240;
constexpr uint32_t kTaskPriority = 10;
constexpr uint32_t kTaskQueueSlots = 10;
constexpr uint32_t kTaskAid = 10;

// Both graph tasks are made with the same stack, priority and queue. Each queue has ten slots of
// one SM_TaskMsg.
uint32_t CreateGraphTask(const char *name, SM_TaskBody body) {
    return SM_CreateTask(name, body, nullptr, 0, kTaskStack, kTaskPriority, QUEUE_REPORT_FULL,
                         sizeof(SM_TaskMsg), kTaskQueueSlots, 1, kTaskAid);
}

} // namespace

extern "C" void PlayControl_Task(void *) {
    uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        // Zeroed in each round, so a pointer freed in the round before cannot be carried over.
        SM_TaskMsg request{};
        if (SM_ReceiveQueueByTaskid(self, &request, SM_WAIT_FOREVER) != 1) {
            continue;
        }
        DirectShow *graph = DirectShow::Instance();
        if (graph != nullptr && graph->CachePlayControlDataToFifo(&request) == 1) {
            GraphTrace(6, "%s() - CachePlayControlDataToFifo Success!Msg Type:%d\n",
                       "PlayControl_Task", static_cast<int>(request.cmd));
        }
        // The task owns the message's data and frees it whether the request was cached, refused or
        // came while no graph existed. Nothing called above may keep the pointer;
        // PlayControlFifo::Put makes its own copy for this reason.
        SM_Free(request.data);
    }
}

// The acceleration flag is stored first, so it is in place when the graph is built. An existing
// instance is reused. When CreateGraph fails, the instance stays registered and no task is
// started, so a later call tries again on the same object. A task id of 0 also counts as failure.
extern "C" int PlayControlTaskStart(uint8_t hardwareAcceleration) {
    SetGraphHardwareAcceleration(hardwareAcceleration);
    DirectShow *graph = DirectShow::Instance();
    if (graph == nullptr) {
        graph = new DirectShow;
        DirectShow::SetInstance(graph);
    }
    HRESULT hr = graph->CreateGraph();
    if (FAILED(hr)) {
        GraphLog("%s() - Failed to create graph management!hr=0x%x\n", "PlayControlTaskStart", hr);
        return -1;
    }
    uint32_t id = CreateGraphTask("PlayControl_Task", PlayControl_Task);
    g_playControlTaskId.store(id);
    return id != 0 ? 0 : -1;
}

extern "C" uint32_t PlayControl_GetTaskId(void) {
    return g_playControlTaskId.load();
}

extern "C" int DecoderPlayTaskStart(void) {
    uint32_t id = CreateGraphTask("DecoderPlay_Task", DecoderPlay_Task);
    DecoderPlay_SetTaskId(id);
    return 0;
}

// The mode is stored even without a graph, so GraphAspectRatioMode returns it later. With a graph
// it is also queued as a request.
extern "C" void SetVideoAspectRatio(int mode) {
    SetGraphAspectRatioMode(mode);
    if (DirectShow *graph = DirectShow::Instance()) {
        graph->QueueAspectRatioMode(mode);
    }
}

// Process-wide settings of the playback graph: hardware acceleration, the
// aspect-ratio mode and the notification callback.
namespace {

std::atomic<uint8_t> g_hardwareAcceleration{0};
std::atomic<int> g_aspectRatioMode{0};
std::atomic<PlayNotifyCallback> g_notifyCallback{nullptr};
std::atomic<void *> g_notifyContext{nullptr};

} // namespace

uint8_t GraphHardwareAcceleration() {
    return g_hardwareAcceleration.load();
}

void SetGraphHardwareAcceleration(uint8_t flag) {
    g_hardwareAcceleration.store(flag);
}

int GraphAspectRatioMode() {
    return g_aspectRatioMode.load();
}

void SetGraphAspectRatioMode(int mode) {
    g_aspectRatioMode.store(mode);
}

// The context is written even when no callback is set, so the caller must pass a valid place for
// it.
PlayNotifyCallback GraphNotifyCallback(void **context) {
    *context = g_notifyContext.load();
    return g_notifyCallback.load();
}

extern "C" int SetPlayNotifyCallback(PlayNotifyCallback callback, void *context) {
    // A null callback changes nothing: the earlier callback and its context stay, and the result
    // is still 0.
    if (callback != nullptr) {
        g_notifyContext.store(context);
        g_notifyCallback.store(callback);
    }
    return 0;
}

extern "C" int SetHardwareAcceleration(uint8_t flag) {
    // The exchange returns the old value in the same step: 0 to 1 gives 1, while 1 to 1 gives 0.
    // Raw bytes are compared, so 1 to 2 also counts as a change.
    return g_hardwareAcceleration.exchange(flag) != flag ? 1 : 0;
}
