/*
 * Hands message records to the one callback registered for the user interface. Registration and
 * delivery may happen on different threads, so both go through the same lock.
 */
#include "ccamsg_notify.h"

#include <mutex>

namespace tavello::ccamsg {

namespace {

struct Registration {
    std::mutex lock;
    CCAMsg_NotifyCallback callback = nullptr;
    void *context = nullptr;
};

Registration g_registration;

} // namespace

void notifyUserInterface(const CaMsgInfo_t &record) {
    CCAMsg_NotifyCallback callback = nullptr;
    void *context = nullptr;
    {
        // The pair is copied under the lock and called outside it, so a callback may register
        // another without deadlock. A call already under way can still use the old context after a
        // replacement.
        std::lock_guard<std::mutex> guard(g_registration.lock);
        callback = g_registration.callback;
        context = g_registration.context;
    }
    if (callback != nullptr) {
        callback(&record, context);
    }
}

void notifyMailState(bool unreadMailWaits) {
    CaMsgInfo_t record{};
    record.m_MotionType = unreadMailWaits ? 1 : 0;
    notifyUserInterface(record);
}

} // namespace tavello::ccamsg

extern "C" void CCAMsg_SetMsgNotifyCallback(CCAMsg_NotifyCallback callback, void *context) {
    std::lock_guard<std::mutex> guard(tavello::ccamsg::g_registration.lock);
    tavello::ccamsg::g_registration.callback = callback;
    tavello::ccamsg::g_registration.context = context;
}
