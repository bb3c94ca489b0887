// Event bus: a table of callbacks per (module, event id) and the task "Event"
// that delivers posted events one at a time, in posting order.
#include "runtime/event.h"

#include "runtime/sm.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Copies each posted payload to the heap, queues it for one task, and lets that task call the
// registered callbacks and free the copy. EVENT_Init comes first: it empties the table and starts
// the task whose id EVENT_SendEvent posts to. Registration and delivery share the table lock, so a
// callback must not register another one, as it would block on a lock its own thread holds. A
// callback that posts while the queue is full also stalls, because it runs on the queue's only
// reader.
constexpr uint32_t kEventTaskAid = 15;
constexpr uint32_t kEventQueueSlots = 50;
constexpr uint32_t kEventStackSize = 0x4000;
constexpr uint32_t kEventPriority = 0;

struct Registration {
    EVENT_NotifyCallback callback;
    void *context;
};

// The event-table lock: held while the callbacks of one event run, so a
// registration from another thread waits until that event is delivered.
std::mutex tableLock;
// One cell for each module and event id, so a module has at most one callback per event and a
// different one replaces it.
Registration table[EVENT_MAX_MODULES][EVENT_MAX_IDS];

std::mutex initLock;
bool initDone = false;
std::atomic<uint32_t> eventTaskId{0};

void clearTable() {
    std::lock_guard<std::mutex> lock(tableLock);
    memset(table, 0, sizeof table);
}

void deliver(const SM_TaskMsg &msg) {
    // The command is the event id and indexes the table directly, so 128 and above are dropped
    // here.
    if (msg.cmd >= EVENT_MAX_IDS) {
        return;
    }
    std::lock_guard<std::mutex> lock(tableLock);
    for (uint32_t module = 0; module < EVENT_MAX_MODULES; ++module) {
        const Registration &cell = table[module][msg.cmd];
        if (cell.callback != nullptr) {
            // Callbacks run in rising module order and share one payload block, so a change made
            // by module 2 is seen by module 3.
            cell.callback(module, msg.cmd, cell.context, msg.data, msg.len);
        }
    }
}

} // namespace

extern "C" {

int EVENT_Init(void) {
    std::lock_guard<std::mutex> lock(initLock);
    if (initDone) {
        sm_trace_l4(TRACE_MOD_EVENT, "EVENT_Init() have run\r\n");
        return 1;
    }
    // Cleared before the task exists, so no delivery meets a half-cleared table; registrations
    // made earlier are lost.
    clearTable();
    uint32_t taskId =
        SM_CreateTask("Event", EVENT_Task, nullptr, 0, kEventStackSize, kEventPriority, QUEUE_WAIT,
                      sizeof(SM_TaskMsg), kEventQueueSlots, 1, kEventTaskAid);
    if (taskId == 0) {
        sm_trace_l4(TRACE_MOD_EVENT, "EVENT_Init() - fail to create task Event\r\n");
        // The done flag stays false, so a later call can try again.
        return -1;
    }
    eventTaskId.store(taskId);
    initDone = true;
    return 0;
}

int EVENT_RegisterNotifyCallback(EVENT_NotifyCallback callback, void *context, uint32_t module,
                                 uint32_t eventId) {
    if (callback == nullptr) {
        sm_trace_l4(TRACE_MOD_EVENT,
                    "EVENT_RegisterNotifyCallback()- invalid parameters. callBack is NULL.\r\n");
        return -1;
    }
    if (module >= EVENT_MAX_MODULES || eventId >= EVENT_MAX_IDS) {
        sm_trace_l4(
            TRACE_MOD_EVENT,
            "EVENT_RegisterNotifyCallback()- invalid parameters. module=%u, eventId=%u.\r\n",
            module, eventId);
        return -1;
    }
    std::lock_guard<std::mutex> lock(tableLock);
    Registration &cell = table[module][eventId];
    if (cell.callback != callback) { // the same callback again keeps its first context
        cell = Registration{callback, context};
    }
    return 0;
}

int EVENT_SendEvent(uint32_t eventId, const void *payload, uint32_t length) {
    if (eventId >= EVENT_MAX_IDS) {
        sm_trace_l4(TRACE_MOD_EVENT, "EVENT_SendEvent()- invalid parameters. eventId=%u.\r\n",
                    eventId);
        return 0;
    }
    // A null payload or a zero length posts the event with null data and length 0.
    SM_TaskMsg msg{eventId, nullptr, 0};
    if (payload != nullptr && length != 0) {
        msg.data = SM_Malloc(length);
        if (msg.data == nullptr) {
            sm_trace_l4(TRACE_MOD_EVENT, "EVENT_SendEvent()- fail to SM_Malloc( memory. \r\n");
            return -1;
        }
        memcpy(msg.data, payload, length);
        msg.len = length;
    }
    if (SM_SendQueueByTaskid(eventTaskId.load(), &msg) != 1) {
        // A block that was not queued still belongs to this function; once queued, EVENT_Task
        // frees it.
        SM_Free(msg.data);
        return 0;
    }
    return 1;
}

void EVENT_Task(void *arg) {
    (void)arg;
    // The task asks for its own id because it may start before EVENT_Init has stored it.
    const uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        SM_TaskMsg msg{};
        if (SM_ReceiveQueueByTaskid(self, &msg, SM_WAIT_FOREVER) != 1) {
            sm_trace_l4(TRACE_MOD_EVENT, "EVENT_Task()- recv msg error\r\n");
            continue;
        }
        deliver(msg);
        SM_Free(msg.data);
    }
}

} // extern "C"
