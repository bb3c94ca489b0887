// The SAS resource's application table and session table. Sessions are
// touched only by the task "sas"; each has its own lock, held while an
// application's callback runs. The application table has one lock, because
// applications register from other threads.
#ifndef TAVELLO_CIRESOURCE_SAS_TABLES_H
#define TAVELLO_CIRESOURCE_SAS_TABLES_H

#include "ciresource/sas_resource.h"
#include "runtime/sm_semaphore.h"

#include <cstdint>

namespace tavello::sas {

// An entry's identifier and callback never change once it is in use.
struct SasApplication {
    uint8_t inUse;
    uint8_t connected;
    uint8_t identifier[SAS_APP_ID_SIZE];
    SAS_AppCallback callback;
};

struct SasSession {
    uint8_t status;
    uint8_t inUse;
    uint16_t ssnb;
    uint8_t slot;
    uint8_t counter; // number of the next message sent
    SM_SEM lock;
    SasApplication *application; // bound application, or null
};

// Holds one session's lock for a scope; empty when no session was found.
class LockedSession {
public:
    LockedSession() = default;
    explicit LockedSession(SasSession *session);
    ~LockedSession();
    LockedSession(LockedSession &&other) noexcept;
    LockedSession &operator=(LockedSession &&other) noexcept;
    LockedSession(const LockedSession &) = delete;

    explicit operator bool() const { return session_ != nullptr; }
    SasSession *operator->() const { return session_; }
    SasSession &operator*() const { return *session_; }
    // Releases the lock early; the object is empty afterwards.
    void unlock();

private:
    SasSession *session_ = nullptr;
};

// Clears both tables and creates their locks.
void initTables();

// The first free session, marked in use with status 0.
LockedSession SAS_SessionOpenAndLock();
// The session in use with that slot and number, with a trace when none.
LockedSession SAS_SessionLockBySlotIdAndNo(uint8_t slot, uint16_t ssnb);
// The same without the trace, for callers to whom a missing session is normal.
LockedSession findSession(uint8_t slot, uint16_t ssnb);
// The first session whose connect found no application to bind, or none.
LockedSession sessionWithoutApplication();
// Back to status 0 with slot, number and counter 0; its application loses
// the connected mark and is unbound.
void SAS_SessionReset(SasSession &session);
// Reset and free.
void SAS_SessionClose(SasSession &session);

// Registers an application (see SAS_AddSasApplication).
int addApplication(SAS_AppCallback callback, const uint8_t *identifier);
// The first application in use and not connected, or null.
SasApplication *firstUnconnectedApplication();
// The next application in use after the given one in table order, connected
// or not; null when there is none or no application was given.
SasApplication *GetNextApplication(const SasApplication *after);
void setConnected(SasApplication &application, bool connected);

} // namespace tavello::sas

#endif
