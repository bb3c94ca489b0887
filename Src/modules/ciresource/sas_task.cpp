// The task "sas": its start, its loop and the commands that change sessions
// or send on them. What the module sends is handled in sas_receive.cpp.
#include "ciresource/sas_resource.h"
#include "sas_protocol.h"
#include "sas_tables.h"

#include "apdu.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace tavello::sas {

namespace {

constexpr uint32_t kSasStackSize = 64 * 1024;
constexpr uint32_t kSasPriority = 81;
constexpr uint32_t kSasQueueSlots = 50;
constexpr uint32_t kMessageHeaderSize = 3; // message number, 16-bit length

// Goes to 1 when the task body begins to run and is not set back; atomic because other threads may
// ask for it.
std::atomic<int> g_taskRunning{0};

// Each handler runs to its end on the task's own thread before the next command is received, so
// two commands do not work on the sessions at once.
void handleCommand(const SasCommand &command) {
    switch (command.command) {
    case SAS_CMD_CONNECT:
        ProcessSASConnectCommand(command);
        break;
    case SAS_CMD_APDU_RECEIVED:
        ProcessReceiveSASData(command);
        break;
    case SAS_CMD_CLOSE:
        ProcessCloseSASCommand(command);
        break;
    case SAS_CMD_SEND_MESSAGE:
        ProcessSendMessage(command);
        break;
    case SAS_CMD_APPLICATION_ADDED:
        ProcessApplicationAdded();
        break;
    default:
        sm_trace_l4(TRACE_MOD_SAS, "Sas_task() recv msg command is %u.\r\n", command.command);
        break;
    }
}

void Sas_task(void *) {
    g_taskRunning.store(1);
    const uint32_t self = SM_GetCurrentTaskId();
    for (;;) {
        SasCommand command{};
        if (SM_ReceiveQueueByTaskid(self, &command, -1) != 1) {
            // Nothing was received, so there is no data to free.
            continue;
        }
        handleCommand(command);
        // The loop frees the data whichever way the handler returned, so a handler must neither
        // free it nor keep the pointer; ProcessSendMessage() copies the bytes for this reason.
        SM_Free(command.data);
    }
}

// Binds an application to the session unless it is connected already; the
// bound application, if any.
SasApplication *bindForConnect(SasSession &session) {
    // The caller must hold the session's lock. In any status but connected the choice is made
    // afresh, so a repeated request can replace an earlier binding. If no application is
    // unconnected, null is stored, which is what sessionWithoutApplication() later looks for.
    if (session.status != SAS_SESSION_CONNECTED) {
        session.application = firstUnconnectedApplication();
    }
    return session.application;
}

} // namespace

void SASSendConnectReqAPDU(uint16_t ssnb, const uint8_t *identifier) {
    send_app_apdu_to_proxy(ssnb, SAS_CONNECT_RQST_TAG, identifier, SAS_APP_ID_SIZE);
}

void ProcessSASConnectCommand(const SasCommand &command) {
    if (command.slot > kMaxSlot) {
        sm_trace_l4(TRACE_MOD_SAS, "ProcessSASConnectCommand() found u32SlotId error\r\n");
        return;
    }
    // A repeated connect for the same slot and number reuses its session instead of taking up a
    // second entry.
    LockedSession session = findSession(command.slot, command.ssnb);
    if (!session) {
        session = SAS_SessionOpenAndLock();
    }
    if (!session) {
        sm_trace_l4(TRACE_MOD_SAS, "ProcessSASConnectCommand() failed , no sas session.\r\n");
        return;
    }
    // Slot and number are stored together with the new status, because later commands find the
    // session by these two values. A session that is further on keeps its status.
    if (session->status == SAS_SESSION_NEW) {
        session->status = SAS_SESSION_CONNECT_REQUESTED;
        session->slot = command.slot;
        session->ssnb = command.ssnb;
    }
    const SasApplication *application = bindForConnect(*session);
    // The lock is not held while sending. The application pointer can still be used, as it leads
    // to the table entry and not into the session.
    session.unlock();
    if (application == nullptr) {
        sm_trace_l4(TRACE_MOD_SAS,
                    "ProcessSASConnectCommand() failed ,  sas application has used.\r\n");
        // The session stays in use with its connect requested and no application, so
        // ProcessApplicationAdded() can pick it up later.
        return;
    }
    SASSendConnectReqAPDU(command.ssnb, application->identifier);
}

// The module may open its session before the host has registered the
// application it is meant for: such a session waits, bound to nothing, and
// is connected here once an application comes.
void ProcessApplicationAdded() {
    // A session bound in one pass no longer matches the search, so the loop moves on to the next.
    // With two waiting sessions and an application to bind in each pass, two requests go out and
    // the third pass finds no session and returns.
    for (;;) {
        LockedSession session = sessionWithoutApplication();
        if (!session) {
            return;
        }
        const SasApplication *application = bindForConnect(*session);
        // Copied before unlock(), which empties the handle and makes the session unreachable
        // through it.
        const uint16_t ssnb = session->ssnb;
        session.unlock();
        if (application == nullptr) {
            return;
        }
        SASSendConnectReqAPDU(ssnb, application->identifier);
    }
}

void ProcessCloseSASCommand(const SasCommand &command) {
    if (command.slot > kMaxSlot) {
        sm_trace_l4(TRACE_MOD_SAS, "ProcessCloseSASCommand() found u32SlotId error\r\n");
        return;
    }
    LockedSession session = SAS_SessionLockBySlotIdAndNo(command.slot, command.ssnb);
    if (session) {
        SAS_SessionClose(*session);
    }
}

void ProcessSendMessage(const SasCommand &command) {
    // The length is later written as 16 bits, so SAS_MAX_MESSAGE_LENGTH must not exceed 65535.
    if (command.slot > kMaxSlot || command.data == nullptr || command.length == 0 ||
        command.length > SAS_MAX_MESSAGE_LENGTH) {
        sm_trace_l4(TRACE_MOD_SAS, "ProcessSendMessage()- invalid parameters \r\n");
        return;
    }
    LockedSession session = SAS_SessionLockBySlotIdAndNo(command.slot, command.ssnb);
    if (!session) {
        return;
    }
    if (session->status != SAS_SESSION_CONNECTED) {
        sm_trace_l4(TRACE_MOD_SAS,
                    "ProcessSendMessage()- error, current status is %d, and can not process "
                    "the message. \r\n",
                    session->status);
        return;
    }
    // For 5 bytes of data and a counter of 7 the body has 8 bytes: 07, 00 05, then the data; the
    // counter is left at 8.
    std::vector<uint8_t> body(kMessageHeaderSize + command.length);
    // The number is taken under the session's lock. The counter is one byte wide, so 255 is
    // followed by 0.
    body[0] = session->counter++;
    session.unlock();
    SM_WriteU16BE(&body[1], static_cast<uint16_t>(command.length));
    std::memcpy(&body[kMessageHeaderSize], command.data, command.length);
    send_app_apdu_to_proxy(command.ssnb, SAS_ASYNC_MSG_TAG, body.data(),
                           static_cast<uint32_t>(body.size()));
}

} // namespace tavello::sas

using namespace tavello::sas;

extern "C" int SAS_Init(void) {
    static std::once_flag once;
    bool first = false;
    // The lambda runs for one caller only and sets that caller's own local variable, so later
    // calls still see false and return 1 without touching the tables.
    std::call_once(once, [&first] { first = true; });
    if (!first) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Init() have run\r\n");
        return 1;
    }
    // Must precede the task's creation, since its handlers wait on the locks made here.
    initTables();
    sm_trace_l8(TRACE_MOD_SAS, "SAS_Init() - task sas, stack %u, priority %u\r\n", kSasStackSize,
                kSasPriority);
    // The queue's element size has to match the SasCommand that Sas_task() receives into.
    setSasTaskId(SM_CreateTask("sas", Sas_task, nullptr, 0, kSasStackSize, kSasPriority, QUEUE_WAIT,
                               sizeof(SasCommand), kSasQueueSlots, 1, SAS_TASK));
    return 0;
}

extern "C" int SAS_IsTaskRunning(void) {
    return g_taskRunning.load();
}

// The task "sas" alone touches the sessions, so a session that waits for an
// application learns of the new one through the task's queue.
extern "C" int SAS_AddSasApplication(SAS_AppCallback callback, const uint8_t *identifier) {
    const int result = addApplication(callback, identifier);
    // An identifier that was already registered also gives 0 and posts the command;
    // ProcessApplicationAdded() returns at once when no session waits.
    if (result == 0) {
        postSasCommand(SAS_CMD_APPLICATION_ADDED, 0, 0, nullptr, 0);
    }
    return result;
}
