// The task "sas_upgrade": its start, its queue and the intake of the
// stick's messages.
#include "stick/app/upgrade.h"
#include "upgrade_machine.h"
#include "upgrade_messages.h"

#include "command_task.h"

#include "runtime/sm_task_post.h"
#include "runtime/sm_trace.h"

#include <atomic>

namespace {

using tavello::upgrade::UpgradeMachine;

constexpr uint32_t kUpgradeStackSize = 32 * 1024;
constexpr uint32_t kUpgradePriority = 82;
constexpr uint32_t kUpgradeQueueSlots = 50;
constexpr uint32_t kUpgradeAid = 16;

// Stays 0 until SASUPGRADE_Init has created the task; SAS_UPGRADE_SendMsg reads 0 as "no task yet"
// and refuses the message.
std::atomic<uint32_t> g_taskId{0};
std::atomic<UpgradeMachine *> g_machine{nullptr}; // lives for the whole process once made

} // namespace

extern "C" {

int SASUPGRADE_Init(void) {
    static std::once_flag once;
    if (!tavello::stick::firstCall(once)) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "SASUPGRADE_Init() have run\r\n");
        return 1;
    }
    auto *machine = new UpgradeMachine;
    // Published before the task is created, so SAS_UPGRADE_GetState can already read the machine
    // while messages are still refused. The same pointer is the task's argument, so both work on
    // one object.
    g_machine.store(machine);
    sm_trace_l8(TRACE_MOD_UPGRADE,
                "SASUPGRADE_Init() - task sas_upgrade, stack %u, priority %u\r\n",
                kUpgradeStackSize, kUpgradePriority);
    g_taskId.store(SM_CreateTask("sas_upgrade", tavello::stick::runCommandTask<UpgradeMachine>,
                                 machine, 0, kUpgradeStackSize, kUpgradePriority, QUEUE_WAIT,
                                 sizeof(SM_TaskMsg), kUpgradeQueueSlots, 1, kUpgradeAid));
    return 0;
}

// Returns -1 when there is no task or no memory for the message; other results of the post go back
// unchanged, and SAS_UPGRADE_Process counts only 1 as success.
int SAS_UPGRADE_SendMsg(uint32_t command, const void *data, uint32_t length) {
    const uint32_t taskId = g_taskId.load();
    if (taskId == 0) {
        return -1;
    }
    const int posted = SM_PostTaskMsgCopy(taskId, command, data, length);
    if (posted == SM_POST_NO_MEMORY) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "SAS_UPGRADE_SendMsg()- fail to SM_Malloc( memory. \r\n");
        return -1;
    }
    return posted;
}

int SAS_UPGRADE_Process(uint16_t tag, const uint8_t *data, uint32_t length) {
    if (data == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "SAS_UPGRADE_Process()- invalid parameters \r\n");
        return -1;
    }
    // The tag is not passed on. The command chosen here and the unchanged bytes, message id
    // included, are what gets posted.
    const std::optional<uint32_t> command = tavello::upgrade::upgradeCommandOf(tag, data, length);
    if (!command) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "SAS_UPGRADE_Process()- message of tag %u not taken.\r\n",
                    tag);
        return -1;
    }
    // Turns the post's 1 for success into this function's 0; any other result becomes -1.
    return SAS_UPGRADE_SendMsg(*command, data, length) == 1 ? 0 : -1;
}

uint8_t SAS_UPGRADE_GetState(void) {
    const UpgradeMachine *machine = g_machine.load();
    // Before SASUPGRADE_Init there is no machine to ask, and the state reads as idle.
    return machine != nullptr ? machine->state() : static_cast<uint8_t>(SAS_UPGRADE_STATE_IDLE);
}

} // extern "C"
