// The task "Search", its queue, and the folder of the current channel list
// that the SI version monitor asks for.
#include "si/search.h"

#include "search_machine.h"

#include "runtime/sm.h"
#include "runtime/sm_task_post.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

namespace tavello::search {

void RememberedFolder::remember(const char *folder, uint32_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    folder_.assign(folder, length);
}

int RememberedFolder::copyTo(char *out, uint32_t size, uint32_t *length) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (folder_.empty() || out == nullptr || length == nullptr || folder_.size() > size) {
        return -1;
    }
    std::memcpy(out, folder_.data(), folder_.size());
    if (folder_.size() < size) {
        out[folder_.size()] = '\0';
    }
    *length = static_cast<uint32_t>(folder_.size());
    return 0;
}

void RememberedFolder::withFolder(const std::function<void(const std::string &)> &work) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (!folder_.empty()) {
        work(folder_);
    }
}

// Never destroyed: the scan task may use it while the process ends.
RememberedFolder &rememberedFolder() {
    static RememberedFolder &folder = *new RememberedFolder;
    return folder;
}

} // namespace tavello::search

namespace {

constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kPriority = 81;
constexpr uint32_t kQueueSlots = 50;
constexpr uint32_t kTaskAid = 15;

std::atomic<uint32_t> g_taskId{0};
std::mutex g_initLock;

// A mark put into the queue behind the commands posted so far: the task
// sets it when it comes to it, so every command before it has been handled.
// Shared, so that a waiter that gave up leaves it valid for the task.
struct QueueMark {
    std::mutex lock;
    std::condition_variable reached_changed;
    bool reached = false;
};
using SharedMark = std::shared_ptr<QueueMark>;

// Not a command of the search task's list: the queue mark, carrying a
// SharedMark * that the task deletes.
constexpr uint32_t kQueueMarkCommand = 0x51554555;

void reachMark(const SM_TaskMsg &message) {
    SharedMark *mark = nullptr;
    if (message.data == nullptr || message.len != sizeof(mark)) {
        return;
    }
    std::memcpy(&mark, message.data, sizeof(mark));
    {
        std::lock_guard<std::mutex> guard((*mark)->lock);
        (*mark)->reached = true;
    }
    (*mark)->reached_changed.notify_all();
    delete mark;
}

void searchTask(void *arg) {
    auto *machine = static_cast<tavello::search::SearchMachine *>(arg);
    const uint32_t taskId = SM_GetCurrentTaskId();
    for (;;) {
        SM_TaskMsg message{};
        if (SM_ReceiveQueueByTaskid(taskId, &message, -1) != 1) {
            sm_trace_l4(TRACE_MOD_SEARCH, "Search_task()- recv msg error\r\n");
            continue;
        }
        if (message.cmd == kQueueMarkCommand) {
            reachMark(message);
        } else {
            machine->handle(message.cmd, static_cast<const uint8_t *>(message.data), message.len);
        }
        SM_Free(message.data);
    }
}

} // namespace

extern "C" {

int SEARCH_Init(void) {
    std::lock_guard<std::mutex> guard(g_initLock);
    if (g_taskId.load() != 0) {
        sm_trace_l4(TRACE_MOD_SEARCH, "SEARCH_Init() have run\r\n");
        return 1;
    }
    // The machine lives as long as its task: until the process ends.
    auto *machine = new tavello::search::SearchMachine;
    g_taskId.store(SM_CreateTask("Search", searchTask, machine, 0, kStackSize, kPriority,
                                 QUEUE_WAIT, sizeof(SM_TaskMsg), kQueueSlots, 1, kTaskAid));
    return 0;
}

int SEARCH_SendCmd(uint32_t command, const void *data, int length) {
    const int posted = SM_PostTaskMsgCopy(g_taskId.load(), command, data,
                                          length > 0 ? static_cast<uint32_t>(length) : 0);
    if (posted == SM_POST_NO_MEMORY) {
        sm_trace_l4(TRACE_MOD_SEARCH, "SEARCH_SendCmd()- fail to SM_Malloc( memory. \r\n");
    }
    return posted;
}

int SEARCH_WaitForPostedCommands(uint32_t timeoutMs) {
    const uint32_t taskId = g_taskId.load();
    if (taskId == 0 || SM_GetCurrentTaskId() == taskId) {
        return 0;
    }
    auto mark = std::make_shared<QueueMark>();
    auto *forTask = new SharedMark(mark);
    if (SM_PostTaskMsgCopy(taskId, kQueueMarkCommand, &forTask, sizeof(forTask)) != 1) {
        delete forTask;
        return -1;
    }
    std::unique_lock<std::mutex> guard(mark->lock);
    return mark->reached_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                          [&] { return mark->reached; })
               ? 0
               : -1;
}

int SEARCH_GetChannelListPath(char *out, uint32_t size, uint32_t *length) {
    return tavello::search::rememberedFolder().copyTo(out, size, length);
}

} // extern "C"
