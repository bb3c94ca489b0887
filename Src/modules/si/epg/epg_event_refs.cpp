/*
 * Keeps a singly linked list by both of its ends, so an append needs no walk and the entries stay
 * in the order they came.
 */
#include "epg_event_refs.h"

#include "runtime/sm_heap.h"

extern "C" int EPG_EventRefListAppend(EPG_EventRefList_t *list, const EPG_ServiceId_t *service,
                                      uint32_t startTime, uint32_t duration) {
    if (list == nullptr || service == nullptr) {
        return -1;
    }
    auto *entry = static_cast<EPG_EventRef_t *>(SM_Malloc(sizeof(EPG_EventRef_t)));
    if (entry == nullptr) {
        return -1;
    }
    *entry = EPG_EventRef_t{
        service->m_wServiceId, service->m_wTsId, service->m_wOnId, startTime, duration, nullptr};
    // A null tail means an empty list, so the first entry becomes the head as well.
    if (list->m_pstTail != nullptr) {
        list->m_pstTail->m_pstNext = entry;
    } else {
        list->m_pstHead = entry;
    }
    list->m_pstTail = entry;
    return 0;
}

extern "C" void EPG_EventRefListFree(EPG_EventRefList_t *list) {
    if (list == nullptr) {
        return;
    }
    EPG_EventRef_t *entry = list->m_pstHead;
    while (entry != nullptr) {
        // The link lies inside the entry, so it is read before the entry is freed.
        EPG_EventRef_t *next = entry->m_pstNext;
        SM_Free(entry);
        entry = next;
    }
    list->m_pstHead = nullptr;
    list->m_pstTail = nullptr;
}
