// The guide's start, its four tasks and their queues, which drop a message
// when full so that the section filters never wait for the database.
#include "epg_tasks.h"

#include "epg_event_delete.h"
#include "epg_notify.h"
#include "epg_version_list.h"
#include "psisi.h"
#include "runtime/sm.h"
#include "si/epg_ingest.h"
#include "si/epg_time.h"
#include "stick/db/db_check.h"
#include "stick/db/db_create.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kPriority = 0;
constexpr uint32_t kTaskAid = 15;

// One section on its way to a task. section is a heap copy owned by the message; once the send
// succeeds it belongs to the receiving task, which frees it.
struct SectionMessage {
    uint32_t type;
    int32_t handle; // the filter that delivered the section; not used
    uint8_t *section;
    uint32_t length;
};

// A command for the manage task. data follows the same ownership as SectionMessage::section and is
// null when the command carries none.
struct ManageMessage {
    uint32_t command;
    void *data;
    uint32_t length;
    uint32_t spare;
};

// The type range includes both ends. taskId stays 0 until EPG_Init has created the task.
struct SectionTask {
    const char *name;
    uint32_t slots;
    uint32_t firstType;
    uint32_t lastType;
    uint32_t taskId;
};

// The ranges must stay disjoint, since taskOfType takes the first match. The schedule range runs
// from the actual to the other type, so both share one task and one queue.
SectionTask g_sectionTasks[] = {
    {"epg_PFA", 50, EPG_SECTION_PF_ACTUAL, EPG_SECTION_PF_ACTUAL, 0},
    {"epg_PFO", 50, EPG_SECTION_PF_OTHER, EPG_SECTION_PF_OTHER, 0},
    {"epg_Sch", 1000, EPG_SECTION_SCHEDULE_ACTUAL, EPG_SECTION_SCHEDULE_OTHER, 0},
};
// Indexed like g_sectionTasks and used for traces; a new task needs an entry at the same position
// in both arrays, or sectionTask would read past the end.
constexpr const char *kTaskFunctions[] = {"EPG_PFtask", "EPG_PFOTask", "EPG_SchTask"};

constexpr uint32_t kManageSlots = 100;
uint32_t g_manageTaskId = 0;
std::mutex g_initLock;
bool g_started = false;
// Atomic because the entry points read it without taking g_initLock.
std::atomic<int> g_initialised{0};

// arg carries an index, not a pointer. The task asks for its own id instead of reading
// g_sectionTasks, where EPG_Init may not have stored it yet when the task starts running.
void sectionTask(void *arg) {
    const size_t index = reinterpret_cast<uintptr_t>(arg);
    const SectionTask &task = g_sectionTasks[index];
    const char *function = kTaskFunctions[index];
    const uint32_t taskId = SM_GetCurrentTaskId();
    for (;;) {
        SectionMessage message{};
        if (SM_ReceiveQueueByTaskid(taskId, &message, -1) != 1) {
            sm_trace_l4(TRACE_MOD_EPG, "%s()- recv msg error\r\n", function);
            continue;
        }
        if (message.type >= task.firstType && message.type <= task.lastType) {
            EPG_ProcessEitTable(message.handle, message.section, message.length);
        } else {
            sm_trace_l4(TRACE_MOD_EPG, "%s()- recv msg type is %d.\r\n", function,
                        static_cast<int>(message.type));
        }
        // Reached for handled and unexpected types alike, so the copy made by postWithCopy is
        // released in both cases.
        SM_Free(message.section);
    }
}

void manageTask(void *) {
    const uint32_t taskId = SM_GetCurrentTaskId();
    for (;;) {
        ManageMessage message{};
        if (SM_ReceiveQueueByTaskid(taskId, &message, -1) != 1) {
            sm_trace_l4(TRACE_MOD_EPG, "EPG_ManageTask()- recv msg error\r\n");
            continue;
        }
        // The version list and the tables have to be pruned or cleared together: if only the
        // tables were emptied, versionListCheck would still report the removed events as known.
        if (message.command == EPG_MANAGE_DATE_CHANGED) {
            tavello::epg::versionListPrune();
            EPG_PruneScheduleTables();
        } else if (message.command == EPG_MANAGE_RESET) {
            tavello::epg::versionListClear();
            EPG_ClearAllTables();
        }
        SM_Free(message.data);
    }
}

uint32_t createTask(const char *name, SM_TaskBody body, void *arg, uint32_t messageSize,
                    uint32_t slots) {
    const uint32_t taskId = SM_CreateTask(name, body, arg, 0, kStackSize, kPriority, QUEUE_DROP,
                                          messageSize, slots, 1, kTaskAid);
    sm_trace_l8(TRACE_MOD_EPG, "EPG_Init()- task %s created (%u).\r\n", name, taskId);
    return taskId;
}

// 0 means either a type outside the ranges or a task without an id; EPG_SendCmd posts nothing in
// both cases.
uint32_t taskOfType(uint32_t type) {
    for (const SectionTask &task : g_sectionTasks) {
        if (type >= task.firstType && type <= task.lastType) {
            return task.taskId;
        }
    }
    return 0;
}

// Posts the message with a heap copy of the data (none for no data) in its
// copy field: 1 posted, 0 when no copy could be made or the queue dropped it.
template <typename Message, typename Byte>
int postWithCopy(uint32_t taskId, Message &message, Byte *Message::*copy, const void *data,
                 uint32_t length, const char *caller) {
    // The pointer to member lets one function fill section in one message type and data in the
    // other. Copying leaves the caller free to reuse its buffer once the call returns.
    message.*copy = nullptr;
    if (data != nullptr && length != 0) {
        message.*copy = static_cast<Byte *>(SM_Malloc(length));
        if (message.*copy == nullptr) {
            sm_trace_l4(TRACE_MOD_EPG, "%s()- fail to SM_Malloc( memory. \r\n", caller);
            return 0;
        }
        std::memcpy(message.*copy, data, length);
    }
    // A refused message has no receiver to free its copy, so it is freed here; after a successful
    // send the copy must not be touched.
    if (SM_SendQueueByTaskid(taskId, &message) != 1) {
        SM_Free(message.*copy);
        return 0;
    }
    return 1;
}

} // namespace

extern "C" {

int EPG_IsInitialised(void) {
    return g_initialised.load();
}

void EPG_SetInitialised(int initialised) {
    g_initialised.store(initialised != 0 ? 1 : 0);
}

// The setup runs once. A call made meanwhile waits on the lock, and later calls return 0 at once.
int EPG_Init(void) {
    std::lock_guard<std::mutex> guard(g_initLock);
    if (g_started) {
        return 0;
    }
    g_started = true;
    // The tables are created before the guide's tasks exist, so none of these tasks can reach a
    // table that is not there yet.
    DB_SetAsideDamagedFile();
    DB_CreateAllTables();
    PSISI_SetDateHook(EPG_CheckDateChange);
    for (size_t i = 0; i < sizeof(g_sectionTasks) / sizeof(g_sectionTasks[0]); ++i) {
        SectionTask &task = g_sectionTasks[i];
        task.taskId = createTask(task.name, sectionTask, reinterpret_cast<void *>(i),
                                 sizeof(SectionMessage), task.slots);
    }
    g_manageTaskId =
        createTask("epg_manage", manageTask, nullptr, sizeof(ManageMessage), kManageSlots);
    tavello::epg::setLastDateTime(EPG_GetCurrentTime());
    // Set last, so that the send functions return -1 until the task ids they need are stored.
    EPG_SetInitialised(1);
    return 0;
}

// Returns -1 before the start, 1 when posted, and 0 when nothing was: an empty section, a type
// without a task, no memory or a full queue.
int EPG_SendCmd(int32_t handle, uint32_t type, const uint8_t *section, uint32_t length) {
    if (EPG_IsInitialised() == 0) {
        return -1;
    }
    if (section == nullptr || length == 0) {
        return 0;
    }
    const uint32_t taskId = taskOfType(type);
    if (taskId == 0) {
        return 0;
    }
    SectionMessage message{type, handle, nullptr, length};
    return postWithCopy(taskId, message, &SectionMessage::section, section, length, "EPG_SendCmd");
}

int EPG_SendDBManageCmd(uint32_t command, const void *data, uint32_t length) {
    if (EPG_IsInitialised() == 0) {
        return -1;
    }
    // Unlike in EPG_SendCmd, missing data does not stop the call; the command is posted with null
    // data.
    ManageMessage message{command, nullptr, length, 0};
    return postWithCopy(g_manageTaskId, message, &ManageMessage::data, data, length,
                        "EPG_SendDBManageCmd");
}

int EPG_StartAllEitTableFilter(void) {
    if (EPG_IsInitialised() == 0) {
        return -1;
    }
    // The second value masks the table id: 0xFF matches one table, while 0xF0 ignores the low four
    // bits, so 0x50 covers 0x50 to 0x5F and 0x60 covers 0x60 to 0x6F.
    PSISI_StartEitFilter(0x4E, 0xFF);
    PSISI_StartEitFilter(0x4F, 0xFF);
    PSISI_StartEitFilter(0x50, 0xF0);
    PSISI_StartEitFilter(0x60, 0xF0);
    PSISI_StartTotFilter();
    return 0;
}

int EPG_CloseAllEitTableFilter(void) {
    if (EPG_IsInitialised() == 0) {
        return -1;
    }
    // These ids have to match the ones given at the start; 0x50 and 0x60 stand for their whole
    // ranges.
    for (uint16_t tableId : {0x4E, 0x4F, 0x50, 0x60}) {
        EPG_CloseTableFilter(PSISI_PID_EIT, tableId);
    }
    EPG_CloseTableFilter(PSISI_PID_TDT_TOT, PSISI_TID_TDT);
    return 0;
}

} // extern "C"
