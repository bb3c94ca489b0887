// The task "tuner": its start, its queue, its listener and the mapping of the
// stick's answers to its commands.
#include "stick/app/tuner.h"
#include "tuner_machine.h"

#include "command_task.h"

#include "ciresource/sas_dongle.h"

#include "runtime/apptimer.h"
#include "runtime/sm_task.h"
#include "runtime/sm_task_post.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <mutex>

namespace {

using tavello::tuner::TunerMachine;

constexpr uint32_t kTunerStackSize = 64 * 1024;
constexpr uint32_t kTunerPriority = 81;
constexpr uint32_t kTunerQueueSlots = 50;
constexpr uint32_t kTunerAid = 15;

// Guards g_listener, which callers replace and the tuner task copies out for each answer it passes
// on.
std::mutex g_listenerLock;
Tuner_AnswerListener g_listener{};
std::atomic<uint32_t> g_taskId{0};
std::atomic<TunerMachine *> g_machine{nullptr}; // lives for the whole process once made

struct AnswerCommand {
    uint16_t tag;
    uint32_t command;
};

// Pairs each answer tag of the stick with the command that TunerMachine::handle() takes for it. A
// new answer needs a row here and a case there; without the row Tuner_SASNotifyRsp() refuses the
// tag.
constexpr AnswerCommand kAnswerCommands[] = {
    {SAS_TAG_TUNER_RESET_RSP, TUNER_CMD_RESET_RSP},
    {SAS_TAG_TUNER_LOCK_RSP, TUNER_CMD_LOCK_RSP},
    {SAS_TAG_TUNER_STATUS_RSP, TUNER_CMD_GET_STATUS_RSP},
    {SAS_TAG_TUNER_STANDBY_RSP, TUNER_CMD_STANDBY_RSP},
    {SAS_TAG_TUNER_RESUME_RSP, TUNER_CMD_RESUME_RSP},
    {SAS_TAG_TUNER_LOCK_STATUS_RSP, TUNER_CMD_GET_LOCK_STATUS_RSP},
};

} // namespace

Tuner_AnswerListener tavello::tuner::answerListener() {
    std::lock_guard<std::mutex> guard(g_listenerLock);
    return g_listener;
}

extern "C" {

void Tuner_SetAnswerListener(const Tuner_AnswerListener *listener) {
    std::lock_guard<std::mutex> guard(g_listenerLock);
    // A null listener clears the entries, and tell() then traces the answers instead. An answer in
    // progress keeps the copy it took.
    g_listener = listener != nullptr ? *listener : Tuner_AnswerListener{};
}

int Tuner_Init(void) {
    static std::once_flag once;
    if (!tavello::stick::firstCall(once)) {
        sm_trace_l4(TRACE_MOD_TUNER, "Tuner_Init() have run\r\n");
        return 1;
    }
    auto *machine = new TunerMachine(TIMER_OpenAppTimer());
    // Published before the task is created, so Tuner_GetState() already reads the machine that the
    // task will run.
    g_machine.store(machine);
    sm_trace_l8(TRACE_MOD_TUNER, "Tuner_Init() - task tuner, stack %u, priority %u\r\n",
                kTunerStackSize, kTunerPriority);
    g_taskId.store(SM_CreateTask("tuner", tavello::stick::runCommandTask<TunerMachine>, machine, 0,
                                 kTunerStackSize, kTunerPriority, QUEUE_WAIT, sizeof(SM_TaskMsg),
                                 kTunerQueueSlots, 1, kTunerAid));
    return 0;
}

int TUNER_SendMsg(uint32_t command, const void *data, uint32_t length) {
    const int posted = SM_PostTaskMsgCopy(g_taskId.load(), command, data, length);
    if (posted == SM_POST_NO_MEMORY) {
        sm_trace_l4(TRACE_MOD_TUNER, "TUNER_SendMsg()- fail to SM_Malloc memory. \r\n");
    }
    return posted;
}

// Returns 0 whatever the post returned; a caller that needs the outcome uses TUNER_SendMsg().
int TUNER_SendCmd(uint32_t command, const void *data, uint32_t length) {
    TUNER_SendMsg(command, data, length);
    return 0;
}

// Runs on the caller's thread and only queues the answer; its length and the state are checked
// later by the handlers on the tuner task. A known tag returns the result of the post.
int Tuner_SASNotifyRsp(uint16_t tag, const uint8_t *data, uint32_t length) {
    for (const AnswerCommand &answer : kAnswerCommands) {
        if (answer.tag == tag) {
            return TUNER_SendMsg(answer.command, data, length);
        }
    }
    sm_trace_l4(TRACE_MOD_TUNER, "Tuner_SASNotifyRsp()- invlid cmd (%d).\r\n", tag);
    return -1;
}

uint8_t Tuner_GetState(void) {
    const TunerMachine *machine = g_machine.load();
    // Idle before Tuner_Init(). The state is atomic, so other threads may ask, but it can change
    // again as soon as it is returned.
    return machine != nullptr ? machine->state() : static_cast<uint8_t>(TUNER_STATE_IDLE);
}

} // extern "C"
