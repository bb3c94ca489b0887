/*
 * Keeps registered applications and sessions in two fixed arrays and hands sessions out already
 * locked. A lookup scans its array from the start and returns the first match, for sessions
 * wrapped in a move-only handle that signals the session's semaphore when it goes away. Sessions
 * point straight at application entries, and nothing here frees an entry once it is registered, so
 * such a pointer keeps its meaning. A reset takes the application lock while the caller holds the
 * session, so the lock order is session first, application second. initTables() has to come first,
 * because it creates the semaphores the others wait on.
 */
#include "sas_tables.h"

#include "runtime/sm_semaphore_guard.h"
#include "runtime/sm_trace.h"

#include <cstring>
#include <utility>

namespace tavello::sas {

namespace {

SasApplication g_applications[SAS_MAX_APPLICATIONS];
SM_SEM g_applicationLock;
SasSession g_sessions[SAS_MAX_SESSIONS];

SasApplication *findApplication(const uint8_t *identifier) {
    for (SasApplication &application : g_applications) {
        if (application.inUse != 0 &&
            std::memcmp(application.identifier, identifier, SAS_APP_ID_SIZE) == 0) {
            return &application;
        }
    }
    return nullptr;
}

SasApplication *freeApplication() {
    for (SasApplication &application : g_applications) {
        if (application.inUse == 0) {
            return &application;
        }
    }
    return nullptr;
}

} // namespace

// The session must not be null, since its lock is read at once; the default constructor makes the
// empty handle.
LockedSession::LockedSession(SasSession *session) : session_(session) {
    SM_WaitSemaphore(session_->lock, SM_WAIT_FOREVER);
}

LockedSession::~LockedSession() {
    unlock();
}

// The source is left empty, so its destructor does not signal a lock that now belongs to the new
// handle.
LockedSession::LockedSession(LockedSession &&other) noexcept
    : session_(std::exchange(other.session_, nullptr)) {}

LockedSession &LockedSession::operator=(LockedSession &&other) noexcept {
    // Without this check, assigning a handle to itself would release the lock it is meant to keep.
    if (this != &other) {
        unlock();
        session_ = std::exchange(other.session_, nullptr);
    }
    return *this;
}

void LockedSession::unlock() {
    if (session_ != nullptr) {
        // The handle is emptied as the lock is signalled, so a later unlock() or the destructor
        // finds null and does not signal twice.
        SM_SignalSemaphore(std::exchange(session_, nullptr)->lock);
    }
}

void initTables() {
    std::memset(g_applications, 0, sizeof(g_applications));
    SM_CreateSemaphore(&g_applicationLock, "sas_app", 1);
    for (SasSession &session : g_sessions) {
        // This assignment also wipes the lock field, so the semaphore must be created after it.
        session = SasSession{};
        SM_CreateSemaphore(&session.lock, "sas_session", 1);
    }
}

LockedSession SAS_SessionOpenAndLock() {
    for (SasSession &session : g_sessions) {
        if (session.inUse == 0) {
            LockedSession locked(&session);
            locked->inUse = 1;
            locked->status = SAS_SESSION_NEW;
            return locked;
        }
    }
    sm_trace_l4(TRACE_MOD_SAS, "SAS_SessionOpenAndLock() failed to get the  session  .\r\n");
    return LockedSession();
}

LockedSession findSession(uint8_t slot, uint16_t ssnb) {
    for (SasSession &session : g_sessions) {
        if (session.inUse != 0 && session.slot == slot && session.ssnb == ssnb) {
            return LockedSession(&session);
        }
    }
    return LockedSession();
}

LockedSession sessionWithoutApplication() {
    for (SasSession &session : g_sessions) {
        if (session.inUse != 0 && session.status == SAS_SESSION_CONNECT_REQUESTED &&
            session.application == nullptr) {
            return LockedSession(&session);
        }
    }
    return LockedSession();
}

LockedSession SAS_SessionLockBySlotIdAndNo(uint8_t slot, uint16_t ssnb) {
    LockedSession session = findSession(slot, ssnb);
    if (!session) {
        sm_trace_l4(TRACE_MOD_SAS,
                    "SAS_SessionLockBySlotIdAndNo() failed to get the  session  .\r\n");
    }
    return session;
}

void SAS_SessionReset(SasSession &session) {
    if (session.application != nullptr) {
        // The mark has to go before the pointer is cleared below, as the pointer is what leads to
        // the entry.
        setConnected(*session.application, false);
    }
    session.application = nullptr;
    session.status = SAS_SESSION_NEW;
    session.slot = 0;
    session.ssnb = 0;
    session.counter = 0;
}

void SAS_SessionClose(SasSession &session) {
    SAS_SessionReset(session);
    session.inUse = 0;
}

int addApplication(SAS_AppCallback callback, const uint8_t *identifier) {
    if (callback == nullptr || identifier == nullptr) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_AddSasApplication() failed to get the  session  .\r\n");
        return -1;
    }
    // One hold of the lock covers both the search and the fill, so two threads registering the
    // same identifier cannot both add it. A known identifier returns 0 and keeps its first
    // callback.
    runtime::SemaphoreGuard guard(g_applicationLock);
    if (findApplication(identifier) != nullptr) {
        return 0;
    }
    SasApplication *entry = freeApplication();
    if (entry == nullptr) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_AddSasApplication() failed to set  sas  APPlication.\r\n");
        return 0;
    }
    std::memcpy(entry->identifier, identifier, SAS_APP_ID_SIZE);
    entry->callback = callback;
    entry->connected = 0;
    entry->inUse = 1;
    return 0;
}

// Only looks: the entry is not marked, so repeated calls give the same one until setConnected()
// changes it.
SasApplication *firstUnconnectedApplication() {
    runtime::SemaphoreGuard guard(g_applicationLock);
    for (SasApplication &application : g_applications) {
        if (application.inUse != 0 && application.connected == 0) {
            return &application;
        }
    }
    return nullptr;
}

SasApplication *GetNextApplication(const SasApplication *after) {
    if (after == nullptr) {
        return nullptr;
    }
    runtime::SemaphoreGuard guard(g_applicationLock);
    const SasApplication *end = g_applications + SAS_MAX_APPLICATIONS;
    // The given entry must lie in the table. After index 2 the scan starts at index 3; after the
    // last index it starts at the end and yields null.
    for (SasApplication *next = g_applications + (after - g_applications) + 1; next < end; ++next) {
        if (next->inUse != 0) {
            return next;
        }
    }
    return nullptr;
}

void setConnected(SasApplication &application, bool connected) {
    runtime::SemaphoreGuard guard(g_applicationLock);
    application.connected = connected ? 1 : 0;
}

} // namespace tavello::sas
