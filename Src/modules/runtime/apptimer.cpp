// Application timers: a table of 32 entries counted down by the task
// "apptimer" in 100 ms ticks. Callbacks run on that task without the table
// lock, so they may open, set, start, stop or close timers, their own included.
#include "runtime/apptimer.h"

#include "runtime/sm.h"

#include <mutex>

namespace {

constexpr uint32_t kTimerTaskAid = 15;
constexpr uint32_t kTimerQueueMsgSize = 32; // the queue is never read
constexpr uint32_t kTimerQueueSlots = 50;
constexpr uint32_t kTimerStackSize = 0x4000;
constexpr uint32_t kTimerPriority = 0;
constexpr uint8_t kCyclic = 1;
// The timers share their trace module with the status monitors; their start-up
// line goes to the module of the stick's private application.
constexpr uint32_t kTraceModule = TRACE_MOD_MONITOR;
constexpr uint32_t kInitTraceModule = TRACE_MOD_SAS;
// At most one hour of ticks is caught up at once; a larger jump means the
// clock itself was replaced, and the count restarts from the new clock.
constexpr uint64_t kMaxCatchUpTicks = 36000;

struct TimerEntry {
    uint32_t timeoutMs;
    uint32_t elapsedMs;
    TIMER_Callback callback;
    uintptr_t param;
    uint8_t cyclic;
    uint8_t allocated;
    uint8_t running;
};

struct Expiry {
    TIMER_Callback callback;
    uintptr_t param;
};

// The timer-table lock.
std::mutex tableLock;
TimerEntry timers[TIMER_MAX_TIMERS];

std::mutex initLock;
bool initDone = false;

bool isValidId(uint32_t refId) {
    return refId < TIMER_MAX_TIMERS;
}

// Counts one tick on a running entry; true when it expired on this tick.
bool countTick(TimerEntry &entry) {
    if (entry.allocated == 0 || entry.running == 0) {
        return false;
    }
    // elapsed + tick >= time-out, without overflow (the time-out may have
    // been lowered below the elapsed time while running).
    bool reached =
        entry.elapsedMs >= entry.timeoutMs || entry.timeoutMs - entry.elapsedMs <= TIMER_TICK_MS;
    if (!reached) {
        entry.elapsedMs += TIMER_TICK_MS;
        return false;
    }
    entry.elapsedMs = 0;
    if (entry.cyclic != kCyclic) {
        entry.running = 0;
    }
    return true;
}

// One 100 ms tick over the whole table. The expired entries' callbacks are
// copied under the lock and called after it is released, in table order.
void processTick() {
    Expiry expired[TIMER_MAX_TIMERS];
    uint32_t expiredCount = 0;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        for (TimerEntry &entry : timers) {
            if (countTick(entry) && entry.callback != nullptr) {
                expired[expiredCount++] = Expiry{entry.callback, entry.param};
            }
        }
    }
    for (uint32_t i = 0; i < expiredCount; ++i) {
        expired[i].callback(expired[i].param);
    }
}

// Whole ticks the clock moved since *lastTickMs (at least one), advancing
// *lastTickMs by them. A clock that moved back or leapt is followed, not
// caught up.
uint64_t ticksSince(uint64_t *lastTickMs) {
    uint64_t now = SM_GetTickCount64();
    if (now < *lastTickMs + TIMER_TICK_MS) {
        *lastTickMs = now;
        return 1;
    }
    uint64_t ticks = (now - *lastTickMs) / TIMER_TICK_MS;
    if (ticks > kMaxCatchUpTicks) {
        *lastTickMs = now;
        return 1;
    }
    *lastTickMs += ticks * TIMER_TICK_MS;
    return ticks;
}

void timerTask(void *arg) {
    (void)arg;
    uint64_t lastTickMs = SM_GetTickCount64();
    for (;;) {
        SM_Sleep(TIMER_TICK_MS);
        for (uint64_t ticks = ticksSince(&lastTickMs); ticks > 0; --ticks) {
            processTick();
        }
    }
}

enum class Check { Ok, BadId, NotExist };

// Runs change on the entry under the lock when accept allows it.
template <typename Accept, typename Change>
Check withEntry(uint32_t refId, Accept accept, Change change) {
    if (!isValidId(refId)) {
        return Check::BadId;
    }
    std::lock_guard<std::mutex> lock(tableLock);
    TimerEntry &entry = timers[refId];
    if (!accept(entry)) {
        return Check::NotExist;
    }
    change(entry);
    return Check::Ok;
}

// The trace lines of one operation; each takes the reference id.
struct OutcomeLines {
    const char *ok;       // level 8
    const char *badId;    // level 4
    const char *notExist; // level 4
};

void traceOutcome(Check check, uint32_t refId, const OutcomeLines &lines) {
    int id = static_cast<int>(refId);
    switch (check) {
    case Check::Ok:
        sm_trace_l8(kTraceModule, lines.ok, id);
        break;
    case Check::BadId:
        sm_trace_l4(kTraceModule, lines.badId, id);
        break;
    case Check::NotExist:
        sm_trace_l4(kTraceModule, lines.notExist, id);
        break;
    }
}

bool isAllocated(const TimerEntry &entry) {
    return entry.allocated != 0;
}

// Start and stop both count the time-out from zero again.
void setRunning(TimerEntry &entry, uint8_t running) {
    entry.running = running;
    entry.elapsedMs = 0;
}

} // namespace

extern "C" {

int TIMER_Init(void) {
    std::lock_guard<std::mutex> lock(initLock);
    if (initDone) {
        sm_trace_l4(kInitTraceModule, "TIMER_Init() have run\r\n");
        return 1;
    }
    uint32_t taskId =
        SM_CreateTask("apptimer", timerTask, nullptr, 0, kTimerStackSize, kTimerPriority,
                      QUEUE_WAIT, kTimerQueueMsgSize, kTimerQueueSlots, 1, kTimerTaskAid);
    if (taskId == 0) {
        sm_trace_l4(kInitTraceModule, "TIMER_Init() - fail to create task apptimer\r\n");
        return -1;
    }
    initDone = true;
    return 0;
}

uint32_t TIMER_OpenAppTimer(void) {
    uint32_t refId = TIMER_INVALID_ID;
    {
        std::lock_guard<std::mutex> lock(tableLock);
        for (uint32_t id = 0; id < TIMER_MAX_TIMERS; ++id) {
            if (!isAllocated(timers[id])) {
                timers[id] = TimerEntry{};
                timers[id].allocated = 1;
                refId = id;
                break;
            }
        }
    }
    if (refId == TIMER_INVALID_ID) {
        sm_trace_l4(kTraceModule, "TIMER_OpenAppTimer() - failed,  refId=%d.\r\n",
                    static_cast<int>(refId));
    } else {
        sm_trace_l8(kTraceModule, "TIMER_OpenAppTimer() - ok, refId=%d.\r\n",
                    static_cast<int>(refId));
    }
    return refId;
}

int TIMER_SetTimerParameter(uint32_t refId, uint32_t timeoutMs, TIMER_Callback callback,
                            uint8_t cyclic, uintptr_t param) {
    Check check = withEntry(refId, isAllocated, [&](TimerEntry &entry) {
        // Running state and elapsed time stay: a running timer is not restarted.
        entry.timeoutMs = timeoutMs;
        entry.callback = callback;
        entry.cyclic = cyclic;
        entry.param = param;
    });
    traceOutcome(check, refId,
                 {"TIMER_SetTimerParameter() - ok, refId=%d.\r\n",
                  "TIMER_SetTimerParameter() - failed, refId=%d.\r\n",
                  "TIMER_SetTimerParameter() - Timer not exist, refId=%d.\r\n"});
    return check == Check::Ok ? 0 : -1;
}

void TIMER_StartAppTimer(uint32_t refId) {
    Check check = withEntry(
        refId, [](const TimerEntry &entry) { return isAllocated(entry) && entry.timeoutMs != 0; },
        [](TimerEntry &entry) { setRunning(entry, 1); });
    traceOutcome(check, refId,
                 {"TIMER_StartAppTimer() - ok, refId=%d.\r\n",
                  "TIMER_StartAppTimer() -  failed, refId=%d.\r\n",
                  "TIMER_StartAppTimer() - Timer not exist,  refId=%d.\r\n"});
}

void TIMER_StopAppTimer(uint32_t refId) {
    Check check = withEntry(
        refId, [](const TimerEntry &entry) { return isAllocated(entry) && entry.running != 0; },
        [](TimerEntry &entry) { setRunning(entry, 0); });
    traceOutcome(check, refId,
                 {"TIMER_StopAppTimer() - ok, refId=%d.\r\n",
                  "TIMER_StopAppTimer() -  failed, refId=%d.\r\n",
                  "TIMER_StopAppTimer() - Timer not exist, refId=%d.\r\n"});
}

void TIMER_CloseAppTimer(uint32_t refId) {
    Check check = withEntry(refId, isAllocated, [](TimerEntry &entry) { entry = TimerEntry{}; });
    traceOutcome(check, refId,
                 {"TIMER_CloseAppTimer() - ok, refId=%d.\r\n",
                  "TIMER_CloseAppTimer() -  failed, refId=%d.\r\n",
                  "TIMER_CloseAppTimer() - Timer not exist, refId=%d.\r\n"});
}

void TIMER_CloseAllAppTimer(void) {
    std::lock_guard<std::mutex> lock(tableLock);
    for (TimerEntry &entry : timers) {
        entry = TimerEntry{};
    }
}

} // extern "C"
