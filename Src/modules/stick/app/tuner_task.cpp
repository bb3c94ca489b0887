// The task "tuner": its start, its queue and the mapping of the stick's
// answers to its commands.
#include "stick/app/tuner.h"
#include "tuner_machine.h"

#include "ciresource/sas_dongle.h"

#include "runtime/apptimer.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

using tavello::tuner::TunerMachine;

constexpr uint32_t kTunerStackSize = 64 * 1024;
constexpr uint32_t kTunerPriority = 81;
constexpr uint32_t kTunerQueueSlots = 50;
constexpr uint32_t kTunerAid = 15;

std::atomic<uint32_t> g_taskId{0};
std::atomic<TunerMachine *> g_machine{nullptr}; // lives for the whole process once made

void Tuner_task(void *arg) {
    auto *machine = static_cast<TunerMachine *>(arg);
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

struct AnswerCommand {
    uint16_t tag;
    uint32_t command;
};

constexpr AnswerCommand kAnswerCommands[] = {
    {SAS_TAG_TUNER_RESET_RSP, TUNER_CMD_RESET_RSP},
    {SAS_TAG_TUNER_LOCK_RSP, TUNER_CMD_LOCK_RSP},
    {SAS_TAG_TUNER_STATUS_RSP, TUNER_CMD_GET_STATUS_RSP},
    {SAS_TAG_TUNER_STANDBY_RSP, TUNER_CMD_STANDBY_RSP},
    {SAS_TAG_TUNER_RESUME_RSP, TUNER_CMD_RESUME_RSP},
    {SAS_TAG_TUNER_LOCK_STATUS_RSP, TUNER_CMD_GET_LOCK_STATUS_RSP},
};

} // namespace

extern "C" {

int Tuner_Init(void) {
    static std::once_flag once;
    bool first = false;
    std::call_once(once, [&first] { first = true; });
    if (!first) {
        sm_trace_l4(TRACE_MOD_TUNER, "Tuner_Init() have run\r\n");
        return 1;
    }
    auto *machine = new TunerMachine(TIMER_OpenAppTimer());
    g_machine.store(machine);
    sm_trace_l8(TRACE_MOD_TUNER, "Tuner_Init() - task tuner, stack %u, priority %u\r\n",
                kTunerStackSize, kTunerPriority);
    g_taskId.store(SM_CreateTask("tuner", Tuner_task, machine, 0, kTunerStackSize, kTunerPriority,
                                 QUEUE_WAIT, sizeof(SM_TaskMsg), kTunerQueueSlots, 1, kTunerAid));
    return 0;
}

int TUNER_SendMsg(uint32_t command, const void *data, uint32_t length) {
    SM_TaskMsg message{command, nullptr, 0};
    if (data != nullptr && length > 0) {
        message.data = SM_Malloc(length);
        if (message.data == nullptr) {
            sm_trace_l4(TRACE_MOD_TUNER, "TUNER_SendMsg()- fail to SM_Malloc memory. \r\n");
            return -1;
        }
        std::memcpy(message.data, data, length);
        message.len = length;
    }
    const uint32_t taskId = g_taskId.load();
    const int posted = taskId != 0 ? SM_SendQueueByTaskid(taskId, &message) : 0;
    if (posted != 1) {
        SM_Free(message.data);
    }
    return posted;
}

int TUNER_SendCmd(uint32_t command, const void *data, uint32_t length) {
    TUNER_SendMsg(command, data, length);
    return 0;
}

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
    return machine != nullptr ? machine->state() : static_cast<uint8_t>(TUNER_STATE_IDLE);
}

} // extern "C"
