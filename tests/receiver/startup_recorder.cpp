/*
 * Link-time wrappers sit in front of task creation, the module send calls and two start-up calls,
 * and pass each call on to its __real_ counterpart, except that the task check answers 0 while its
 * hold is on. The creation wrapper stores names and ids; the send wrappers compare the calling
 * task's id with the one stored for "Event" and drop posts from other threads. Tests read copies
 * of the lists under the mutex that guards the writes. Records and switches are shared by the
 * whole process, so they last until changed.
 */
#include "startup_recorder.h"

#include "runtime/sm_task.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace tavello::test {

namespace {

struct Records {
    std::mutex mutex;
    std::vector<std::string> tasks;
    // A name created twice keeps its latest id here, while tasks keeps both entries.
    std::map<std::string, uint32_t> taskIds;
    std::vector<HandlerPost> posts;
};

// Never destroyed: tasks may still post while the process ends.
Records &records() {
    static Records &shared = *new Records;
    return shared;
}

std::atomic<bool> g_holdSas{false};
std::atomic<int> g_sasLooks{0};

struct RegistrationHold {
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
    bool waiting = false;
};

RegistrationHold &registrationHold() {
    static RegistrationHold &hold = *new RegistrationHold;
    return hold;
}

// Gives 0 until the task is recorded. It takes the records mutex, which is not recursive, so the
// caller must not hold it.
uint32_t eventTaskId() {
    std::lock_guard<std::mutex> lock(records().mutex);
    auto found = records().taskIds.find("Event");
    return found == records().taskIds.end() ? 0 : found->second;
}

void recordPost(const char *target, uint32_t command) {
    // Without the test for 0, a thread whose id is 0 would match the 0 that eventTaskId() gives
    // before "Event" exists.
    if (SM_GetCurrentTaskId() == 0 || SM_GetCurrentTaskId() != eventTaskId()) {
        return;
    }
    std::lock_guard<std::mutex> lock(records().mutex);
    records().posts.push_back({target, command});
}

} // namespace

std::vector<std::string> createdTasks() {
    std::lock_guard<std::mutex> lock(records().mutex);
    return records().tasks;
}

std::vector<HandlerPost> eventTaskPosts() {
    std::lock_guard<std::mutex> lock(records().mutex);
    return records().posts;
}

void clearEventTaskPosts() {
    std::lock_guard<std::mutex> lock(records().mutex);
    records().posts.clear();
}

void holdSasTaskBack(bool hold) {
    g_holdSas = hold;
}

int sasTaskLooks() {
    return g_sasLooks.load();
}

void holdRegistrationBack(bool hold) {
    RegistrationHold &shared = registrationHold();
    {
        // The flag changes under the mutex, so the waiting thread cannot miss the notification
        // between testing the flag and going to sleep.
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.held = hold;
    }
    shared.released.notify_all();
}

bool registrationWaits() {
    RegistrationHold &shared = registrationHold();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.waiting;
}

} // namespace tavello::test

using tavello::test::recordPost;

extern "C" {

uint32_t __real_SM_CreateTask(const char *name, SM_TaskBody body, void *arg, uint32_t reserved,
                              uint32_t stackSize, uint32_t priority, uint32_t policy,
                              uint32_t msgSize, uint32_t msgCount, int autoStart, uint32_t aid);
int __real_SAS_IsTaskRunning(void);
int __real_SAS_Dongle_Register(void);
int __real_TUNER_SendMsg(uint32_t command, const void *data, uint32_t length);
int __real_SEARCH_SendCmd(uint32_t command, const void *data, int length);
int __real_ZAPPER_SendMsg(uint32_t command, const void *data, uint32_t length);
int __real_SAS_UPGRADE_SendMsg(uint32_t command, const void *data, uint32_t length);
int __real_PLAY_SendMsg(uint32_t command, const void *data, uint32_t length);

uint32_t __wrap_SM_CreateTask(const char *name, SM_TaskBody body, void *arg, uint32_t reserved,
                              uint32_t stackSize, uint32_t priority, uint32_t policy,
                              uint32_t msgSize, uint32_t msgCount, int autoStart, uint32_t aid) {
    // The real call runs outside the lock, so a task that starts at once can create tasks or post
    // without blocking on it.
    const uint32_t id = __real_SM_CreateTask(name, body, arg, reserved, stackSize, priority, policy,
                                             msgSize, msgCount, autoStart, aid);
    if (id != 0 && name != nullptr) {
        auto &shared = tavello::test::records();
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.tasks.push_back(name);
        shared.taskIds[name] = id;
    }
    return id;
}

int __wrap_SAS_IsTaskRunning(void) {
    // Counted before the answer is chosen, so looks made while the task is held back count too.
    ++tavello::test::g_sasLooks;
    return tavello::test::g_holdSas ? 0 : __real_SAS_IsTaskRunning();
}

int __wrap_SAS_Dongle_Register(void) {
    auto &shared = tavello::test::registrationHold();
    {
        std::unique_lock<std::mutex> lock(shared.mutex);
        // Set under the lock that wait() then releases, which lets registrationWaits() see it.
        // When nothing is held, it stays false and the wait ends at once.
        shared.waiting = shared.held;
        shared.released.wait(lock, [&] { return !shared.held; });
        shared.waiting = false;
    }
    return __real_SAS_Dongle_Register();
}

int __wrap_TUNER_SendMsg(uint32_t command, const void *data, uint32_t length) {
    // Recorded before it is passed on, so the post is listed whatever the real call returns.
    recordPost("tuner", command);
    return __real_TUNER_SendMsg(command, data, length);
}

int __wrap_SEARCH_SendCmd(uint32_t command, const void *data, int length) {
    recordPost("search", command);
    return __real_SEARCH_SendCmd(command, data, length);
}

int __wrap_ZAPPER_SendMsg(uint32_t command, const void *data, uint32_t length) {
    recordPost("zapper", command);
    return __real_ZAPPER_SendMsg(command, data, length);
}

int __wrap_SAS_UPGRADE_SendMsg(uint32_t command, const void *data, uint32_t length) {
    recordPost("upgrade", command);
    return __real_SAS_UPGRADE_SendMsg(command, data, length);
}

int __wrap_PLAY_SendMsg(uint32_t command, const void *data, uint32_t length) {
    recordPost("play", command);
    return __real_PLAY_SendMsg(command, data, length);
}

} // extern "C"
