// The 32 session entries and their guard timers.
#include "session.h"

#include "cistack/itc.h"
#include "itc_timer.h"

#include "runtime/sm_trace.h"

namespace {

sess_entry_t g_sessTable[SESS_MAX_SESSIONS];
// Entries whose state is not SESS_NOT_USED. It changes only together with that state, in
// SESS_AllocSsnbIndex and SESS_FreeSsnbIndex.
uint16_t g_sscount;
uint16_t g_sessTimerIds[SESS_MAX_SESSIONS]; // slot i holds 0x70 + i while in use

} // namespace

namespace tavello::cistack {

sess_entry_t &sessionEntry(int ssnbIndex) {
    return g_sessTable[ssnbIndex];
}

bool isInUse(const sess_entry_t &entry) {
    return entry.state != SESS_NOT_USED;
}

bool isRouted(const sess_entry_t &entry) {
    return entry.rssnb != 0;
}

// The old timer goes first, so an entry holds at most one and the 32 slots are enough for 32
// entries.
void armGuardTimer(int ssnbIndex) {
    SESS_Kill_Timer(ssnbIndex);
    g_sessTable[ssnbIndex].timerId = SESS_SetTimer(SESS_GUARD_TIMEOUT_MS);
}

} // namespace tavello::cistack

extern "C" int SESS_Init(void) {
    if (ITC_Init(SESS_TASK) != 1) {
        return 0;
    }
    for (sess_entry_t &entry : g_sessTable) {
        entry = sess_entry_t{};
        // SESS_NOT_USED is 1, so an entry that is merely zeroed would count as in use.
        entry.state = SESS_NOT_USED;
    }
    for (uint16_t &timerId : g_sessTimerIds) {
        timerId = 0;
    }
    g_sscount = 0;
    return 1;
}

extern "C" int SESS_AllocSsnbIndex(uint8_t tcid) {
    if (g_sscount == SESS_MAX_SESSIONS) {
        sm_trace_l4(TRACE_MOD_SESS, "SESS_AllocSsnbIndex() - too many session=%d\r\n", g_sscount);
        return -1;
    }
    for (int index = 0; index < SESS_MAX_SESSIONS; ++index) {
        sess_entry_t &entry = g_sessTable[index];
        if (entry.state == SESS_NOT_USED) {
            // SESS_FreeSsnbIndex changes only the state and the timer. Without this reset an old
            // rssnb would make the new session look routed.
            entry = sess_entry_t{};
            entry.state = SESS_IDLE;
            entry.tcid = tcid;
            entry.ssnb = (uint16_t)(index + 1);
            ++g_sscount;
            return index;
        }
    }
    return -1;
}

extern "C" void SESS_FreeSsnbIndex(int ssnbIndex) {
    SESS_Kill_Timer(ssnbIndex);
    // The test keeps a second release of the same entry from lowering the count twice.
    if (g_sessTable[ssnbIndex].state != SESS_NOT_USED) {
        g_sessTable[ssnbIndex].state = SESS_NOT_USED;
        --g_sscount;
    }
}

// Finds an entry by either of its numbers. Local ones run from 1 to 32 and routed ones from 33 to
// 64, so no two entries share one: 4 and 36 both lead to index 3. The test for 0 keeps ssnb 0 from
// matching entries that are not routed.
extern "C" int SESS_GetSsnbIndex(uint16_t ssnb) {
    for (int index = 0; index < SESS_MAX_SESSIONS; ++index) {
        const sess_entry_t &entry = g_sessTable[index];
        if (tavello::cistack::isInUse(entry) &&
            (entry.ssnb == ssnb || (entry.rssnb != 0 && entry.rssnb == ssnb))) {
            return index;
        }
    }
    return -1;
}

extern "C" uint16_t SESS_SetTimer(uint32_t timeoutMs) {
    for (int slot = 0; slot < SESS_MAX_SESSIONS; ++slot) {
        if (g_sessTimerIds[slot] == 0) {
            const uint16_t timerId =
                ITC_SetTimerEx((uint16_t)(ITC_SESS_TIMER_FIRST + slot), timeoutMs, 0);
            // If ITC_SetTimerEx returns 0, the slot stays free and the caller gets 0, the value
            // for no timer.
            g_sessTimerIds[slot] = timerId;
            return timerId;
        }
    }
    sm_trace_l4(TRACE_MOD_SESS, "SESS_SetTimer() - too many sess\r\n");
    return 0;
}

extern "C" void SESS_Kill_Timer(int ssnbIndex) {
    sess_entry_t &entry = g_sessTable[ssnbIndex];
    if (entry.timerId == 0) {
        return;
    }
    ITC_KillTimer(entry.timerId);
    // The slot comes from the id, not from ssnbIndex, as the two can differ: id 0x73 frees slot 3
    // whichever entry held it.
    g_sessTimerIds[entry.timerId - ITC_SESS_TIMER_FIRST] = 0;
    entry.timerId = 0;
}
