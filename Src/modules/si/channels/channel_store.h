// The two singly linked service lists and their one lock. Nodes come from
// the receiver heap; the functions here expect the caller to hold the lock
// (ListAccess) and never call out of the module.
#ifndef TAVELLO_SI_CHANNEL_STORE_H
#define TAVELLO_SI_CHANNEL_STORE_H

#include "si/channel_list.h"

#include <mutex>

namespace tavello::channel {

struct ServiceNode {
    dvb_service_t service;
    ServiceNode *next;
};

// Holds the list lock for its scope and gives the heads of the lists.
class ListAccess {
public:
    ListAccess();
    ~ListAccess();
    ListAccess(const ListAccess &) = delete;
    ListAccess &operator=(const ListAccess &) = delete;

    // Null for a list type other than 1 and 2.
    ServiceNode **head(enSerListType list);

private:
    std::lock_guard<std::mutex> guard_;
};

// The list-type check of the public operations, with the operation's trace
// line when it fails.
bool isKnownList(enSerListType list, const char *function);
void traceInvalidParameters(const char *function);
// A record or output that is not null, and a known list type; false with
// the operation's trace line otherwise.
bool acceptsArguments(const void *pointer, enSerListType list, const char *function);

// Overwrites the first node of the same service with the whole record, or
// appends a new node; -1 when no node can be allocated (list unchanged).
int mergeService(ServiceNode **head, const dvb_service_t &service);
void freeNodes(ServiceNode *first);
// Unlinks and frees every node for which remove(service) holds.
template <typename Remove> void removeServices(ServiceNode **head, Remove remove) {
    ServiceNode **link = head;
    while (*link != nullptr) {
        ServiceNode *node = *link;
        if (remove(node->service)) {
            *link = node->next;
            node->next = nullptr;
            freeNodes(node);
        } else {
            link = &node->next;
        }
    }
}
// First node for which match(service) holds, or null.
template <typename Match> ServiceNode *findService(ServiceNode *first, Match match) {
    for (ServiceNode *node = first; node != nullptr; node = node->next) {
        if (match(node->service)) {
            return node;
        }
    }
    return nullptr;
}
template <typename Match> uint16_t countServices(const ServiceNode *first, Match match) {
    uint16_t count = 0;
    for (const ServiceNode *node = first; node != nullptr; node = node->next) {
        if (match(node->service)) {
            ++count;
        }
    }
    return count;
}

} // namespace tavello::channel

#endif
