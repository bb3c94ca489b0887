// The task "Search", its queue, and the folder of the current channel list
// that the SI version monitor asks for.
#include "si/search.h"

#include "search_machine.h"

#include "runtime/sm.h"
#include "runtime/sm_task_post.h"

#include <atomic>
#include <cstring>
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

void searchTask(void *arg) {
    auto *machine = static_cast<tavello::search::SearchMachine *>(arg);
    const uint32_t taskId = SM_GetCurrentTaskId();
    for (;;) {
        SM_TaskMsg message{};
        if (SM_ReceiveQueueByTaskid(taskId, &message, -1) != 1) {
            sm_trace_l4(TRACE_MOD_SEARCH, "Search_task()- recv msg error\r\n");
            continue;
        }
        machine->handle(message.cmd, static_cast<const uint8_t *>(message.data), message.len);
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

int SEARCH_GetChannelListPath(char *out, uint32_t size, uint32_t *length) {
    return tavello::search::rememberedFolder().copyTo(out, size, length);
}

} // extern "C"
