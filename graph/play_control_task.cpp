// "PlayControl_Task": caches the window requests of the user interface for
// "DecoderPlay_Task".
#include "graph/direct_show.h"
#include "graph_log.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "stick/link/decoder_bridge.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_playControlTaskId{0};

constexpr uint32_t kTaskStack = 10240;
constexpr uint32_t kTaskPriority = 10;
constexpr uint32_t kTaskQueueSlots = 10;
constexpr uint32_t kTaskAid = 10;

uint32_t CreateGraphTask(const char *name, SM_TaskBody body) {
    return SM_CreateTask(name, body, nullptr, 0, kTaskStack, kTaskPriority, QUEUE_REPORT_FULL,
                         sizeof(SM_TaskMsg), kTaskQueueSlots, 1, kTaskAid);
}

} // namespace

extern "C" void PlayControl_Task(void *) {
    uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        SM_TaskMsg request{};
        if (SM_ReceiveQueueByTaskid(self, &request, SM_WAIT_FOREVER) != 1) {
            continue;
        }
        DirectShow *graph = DirectShow::Instance();
        if (graph != nullptr && graph->CachePlayControlDataToFifo(&request) == 1) {
            GraphTrace(6, "%s() - CachePlayControlDataToFifo Success!Msg Type:%d\n",
                       "PlayControl_Task", static_cast<int>(request.cmd));
        }
        SM_Free(request.data);
    }
}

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

extern "C" void SetVideoAspectRatio(int mode) {
    SetGraphAspectRatioMode(mode);
    if (DirectShow *graph = DirectShow::Instance()) {
        graph->QueueAspectRatioMode(mode);
    }
}
