// PDU buffers of the stack and their release with the message that owns them.
#include "cistack/itc.h"
#include "itc_caller.h"

#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"

using tavello::cistack::currentCaller;

// Null stands for a size of 0 as well as for a failed allocation, so callers have to check the
// result.
extern "C" void *ITC_DynAlloc(uint32_t size) {
    if (size == 0) {
        sm_trace_l4(TRACE_MOD_ITC, "ITC_DynAlloc() - size=%ld is invalid\r\n", (long)size);
        return nullptr;
    }
    void *block = SM_Malloc(size);
    if (block == nullptr) {
        const auto caller = currentCaller();
        sm_trace_l4(TRACE_MOD_ITC, "ITC_DynAlloc() - [%s %ld]alloc failed,size=%d\r\n", caller.name,
                    caller.taskId, (int)size);
    }
    return block;
}

// A size of 0 is not turned away here but passed on to SM_Realloc().
extern "C" void *ITC_DynReAlloc(void *block, uint32_t size) {
    void *grown = SM_Realloc(block, size);
    if (grown == nullptr) {
        const auto caller = currentCaller();
        sm_trace_l4(TRACE_MOD_ITC, "ITC_DynReAlloc() - [%s %ld]realloc failed,size=%d\r\n",
                    caller.name, caller.taskId, (int)size);
    }
    return grown;
}

extern "C" int ITC_DynFree(void *block) {
    SM_Free(block);
    return 0;
}

namespace {

// Takes the pointer by reference so that the message's own field is cleared and a second release
// does not see the old address.
void releasePdu(uint8_t *&pdu) {
    SM_Free(pdu);
    pdu = nullptr;
}

} // namespace

extern "C" void FreeXmsg(xmsg *msg) {
    if (msg == nullptr) {
        return;
    }
    // The type alone decides which union member is read as a pointer, so it must match the body
    // that was filled in. Copies of a message share one PDU, so only one of them may be released.
    switch (msg->type) {
    case LPDU:
    case TPDU:
    case SPDU:
        releasePdu(msg->m_bd.spdu.pbSpdu);
        break;
    case APDU:
        releasePdu(msg->m_bd.apdu.pbApdu);
        break;
    case APP_APDU:
        releasePdu(msg->m_bd.m_app_apdu.m_pbApdu);
        break;
    default:
        break; // every other message owns nothing
    }
}
