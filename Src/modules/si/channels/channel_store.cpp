/*
 * Keeps two service lists as file-scope head pointers behind one mutex. A ListAccess holds that
 * mutex for its lifetime and hands out the address of a head, which goes to mergeService or the
 * header's templates, so a walk and its changes stay under one lock. An unknown list type has no
 * head, so isKnownList or acceptsArguments has to pass before head() is dereferenced.
 */
#include "channel_store.h"

#include "channel_rules.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"

#include <cstring>

namespace tavello::channel {
namespace {

// Not recursive: a thread that already holds a ListAccess must not construct another.
std::mutex g_listLock;
ServiceNode *g_original = nullptr;
ServiceNode *g_monitor = nullptr;

} // namespace

ListAccess::ListAccess() : guard_(g_listLock) {}
ListAccess::~ListAccess() = default;

ServiceNode **ListAccess::head(enSerListType list) {
    switch (list) {
    case SER_LIST_ORIGINAL:
        return &g_original;
    case SER_LIST_MONITOR:
        return &g_monitor;
    default:
        return nullptr;
    }
}

bool isKnownList(enSerListType list, const char *function) {
    if (list == SER_LIST_ORIGINAL || list == SER_LIST_MONITOR) {
        return true;
    }
    sm_trace_l4(TRACE_MOD_CHANNEL, "%s()- invalid list type. \r\n", function);
    return false;
}

void traceInvalidParameters(const char *function) {
    sm_trace_l4(TRACE_MOD_CHANNEL, "%s()- invalid parameters. \r\n", function);
}

bool acceptsArguments(const void *pointer, enSerListType list, const char *function) {
    if (pointer == nullptr) {
        traceInvalidParameters(function);
        return false;
    }
    return isKnownList(list, function);
}

int mergeService(ServiceNode **head, const dvb_service_t &service) {
    // link addresses the pointer that leads to the current node, so appending to an empty list
    // needs no special case.
    ServiceNode **link = head;
    for (; *link != nullptr; link = &(*link)->next) {
        if (isSameService((*link)->service.m_stService, service.m_stService)) {
            (*link)->service = service;
            return 0;
        }
    }
    auto *node = static_cast<ServiceNode *>(SM_Malloc(sizeof(ServiceNode)));
    if (node == nullptr) {
        sm_trace_l4(TRACE_MOD_CHANNEL,
                    "CHANNEL_UpdateServiceInfo()- failed to SM_Malloc( memory. \r\n");
        return -1;
    }
    // Also leaves next null, which ends the list at the new node.
    std::memset(node, 0, sizeof(ServiceNode));
    node->service = service;
    *link = node;
    return 0;
}

void freeNodes(ServiceNode *first) {
    while (first != nullptr) {
        // next has to be read before the node is freed.
        ServiceNode *next = first->next;
        SM_Free(first);
        first = next;
    }
}

} // namespace tavello::channel
