/*
 * Hands work from the calling tasks to the task "sas" through its queue. The session calls and
 * SAS_SendMsg all go through postSasCommand, which copies the payload to the heap, so a caller may
 * reuse its buffer as soon as the call returns. Until setSasTaskId has stored a non-zero id, every
 * post fails. A successful post means only that the command is queued, not that the task has
 * handled it.
 */
#include "sas_commands.h"

#include "ciresource/sas_resource.h"

#include "runtime/sm_heap.h"
#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <cstring>

namespace tavello::sas {

namespace {

std::atomic<uint32_t> g_sasTaskId{0};

} // namespace

uint32_t sasTaskId() {
    return g_sasTaskId.load();
}

void setSasTaskId(uint32_t taskId) {
    g_sasTaskId.store(taskId);
}

PostResult postSasCommand(uint32_t command, uint8_t slot, uint16_t ssnb, const uint8_t *data,
                          uint32_t length) {
    SasCommand message{command, slot, ssnb, nullptr, 0};
    if (data != nullptr && length > 0) {
        message.data = static_cast<uint8_t *>(SM_Malloc(length));
        if (message.data == nullptr) {
            return PostResult::NoMemory;
        }
        std::memcpy(message.data, data, length);
        // Set only once the copy exists, so a command without data keeps the pair null and 0.
        message.length = length;
    }
    // Read once, so that the test for 0 and the send use the same id.
    const uint32_t taskId = sasTaskId();
    if (taskId == 0 || SM_SendQueueByTaskid(taskId, &message) != 1) {
        // Ownership of the copy passes to the task only with a successful post.
        SM_Free(message.data);
        return PostResult::NotPosted;
    }
    return PostResult::Posted;
}

void SASSessionOpenReq(uint8_t slot, uint16_t ssnb) {
    postSasCommand(SAS_CMD_CONNECT, slot, ssnb, nullptr, 0);
}

void SasAPDURecv(uint8_t slot, uint16_t ssnb, const uint8_t *apdu, uint32_t length) {
    if (postSasCommand(SAS_CMD_APDU_RECEIVED, slot, ssnb, apdu, length) == PostResult::NoMemory) {
        sm_trace_l4(TRACE_MOD_SAS, "SasAPDURecv()- fail to SM_Malloc( memory. \r\n");
    }
}

void SASSessionCloseReq(uint8_t slot, uint16_t ssnb) {
    postSasCommand(SAS_CMD_CLOSE, slot, ssnb, nullptr, 0);
}

} // namespace tavello::sas

extern "C" int SAS_SendMsg(uint8_t slot, uint16_t ssnb, const uint8_t *message, uint32_t length) {
    using namespace tavello::sas;
    if (message == nullptr || length == 0 || length > SAS_MAX_MESSAGE_LENGTH) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_SendMsg()- invalid parameters \r\n");
        return -1;
    }
    switch (postSasCommand(SAS_CMD_SEND_MESSAGE, slot, ssnb, message, length)) {
    case PostResult::Posted:
        return 0;
    case PostResult::NoMemory:
        sm_trace_l4(TRACE_MOD_SAS, "SAS_SendMsg()- fail to SM_Malloc( memory. \r\n");
        return -1;
    case PostResult::NotPosted:
        break;
    }
    return -1;
}
