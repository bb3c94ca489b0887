// The body of a receiver task that hands each command (SM_TaskMsg) to its
// state machine and frees the command's data afterwards, and the
// once-per-process guard of the tasks' start functions.
#ifndef TAVELLO_STICK_COMMAND_TASK_H
#define TAVELLO_STICK_COMMAND_TASK_H

#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"

#include <cstdint>
#include <mutex>

namespace tavello::stick {

// arg: the machine, which lives for the whole process. Waits for ever.
template <typename Machine> void runCommandTask(void *arg) {
    auto *machine = static_cast<Machine *>(arg);
    const uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        SM_TaskMsg message{};
        if (SM_ReceiveQueueByTaskid(self, &message, -1) != 1) {
            continue;
        }
        machine->handle(message.cmd, static_cast<const uint8_t *>(message.data), message.len);
        SM_Free(message.data);
    }
}

// True for the first call with this flag, false for every later one.
inline bool firstCall(std::once_flag &once) {
    bool first = false;
    std::call_once(once, [&first] { first = true; });
    return first;
}

} // namespace tavello::stick

#endif
