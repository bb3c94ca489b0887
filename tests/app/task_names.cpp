/*
 * Calls of SM_CreateTask land in the wrapper here, which lets the real function make the task and
 * then files its name under the returned id. CurrentTaskName looks up the calling thread's id in
 * the same map, and one mutex guards both sides.
 */
#include "task_names.h"

#include "runtime/sm_task.h"

#include <map>
#include <mutex>

namespace tavello::test {

namespace {

struct TaskNames {
    std::mutex mutex;
    std::map<uint32_t, std::string> byId;
};

// Never destroyed: tasks are made until the process ends.
TaskNames &taskNames() {
    static TaskNames &names = *new TaskNames;
    return names;
}

} // namespace

std::string CurrentTaskName() {
    const uint32_t id = SM_GetCurrentTaskId();
    std::lock_guard<std::mutex> lock(taskNames().mutex);
    auto found = taskNames().byId.find(id);
    // Id 0 is never filed by the wrapper, so it gives the empty name. The string is copied while
    // the lock is still held.
    return id == 0 || found == taskNames().byId.end() ? std::string() : found->second;
}

} // namespace tavello::test

extern "C" {

uint32_t __real_SM_CreateTask(const char *name, SM_TaskBody body, void *arg, uint32_t reserved,
                              uint32_t stackSize, uint32_t priority, uint32_t policy,
                              uint32_t msgSize, uint32_t msgCount, int autoStart, uint32_t aid);

uint32_t __wrap_SM_CreateTask(const char *name, SM_TaskBody body, void *arg, uint32_t reserved,
                              uint32_t stackSize, uint32_t priority, uint32_t policy,
                              uint32_t msgSize, uint32_t msgCount, int autoStart, uint32_t aid) {
    const uint32_t id = __real_SM_CreateTask(name, body, arg, reserved, stackSize, priority, policy,
                                             msgSize, msgCount, autoStart, aid);
    if (id != 0) {
        auto &names = tavello::test::taskNames();
        std::lock_guard<std::mutex> lock(names.mutex);
        // A null name is filed as "", because a std::string cannot be assigned from null. An id
        // handed out again takes the newer name.
        names.byId[id] = name != nullptr ? name : "";
    }
    return id;
}

} // extern "C"
