// The stack's timer service. The task ticks on the platform sleep, so the
// time-outs follow the installed clock. Expiries are collected under the
// timer lock and posted after it is released: a receiver with a full queue
// then holds up only the timer task, never a caller that arms or kills.
#include "itc_timer.h"

#include "cistack/itc.h"
#include "itc_caller.h"

#include "runtime/sm_semaphore.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <mutex>
#include <vector>

using tavello::cistack::currentCaller;

namespace {

struct TimerRange {
    uint16_t first;
    uint16_t last;
    uint8_t receiver;
    uint8_t expiryType;
};

const TimerRange kTimerRanges[] = {
    {ITC_DT_TIMER_FIRST, ITC_DT_TIMER_LAST, DT_TASK, DT_TIMER},
    {ITC_APP_TIMER_FIRST, ITC_APP_TIMER_LAST, RM_TASK, APP_TMPEND},
    {ITC_TRANOUT_TIMER_FIRST, ITC_TRANOUT_TIMER_LAST, TRAN_TASK, TRANOUT_TIMER},
    {ITC_TRANPOLL_TIMER_FIRST, ITC_TRANPOLL_TIMER_LAST, TRAN_TASK, TRANPOLL_TIMER},
    {ITC_SESS_TIMER_FIRST, ITC_SESS_TIMER_LAST, SESS_TASK, SESSOUT_TIMER},
};

const TimerRange *findRange(uint16_t timerId) {
    for (const TimerRange &range : kTimerRanges) {
        if (timerId >= range.first && timerId <= range.last) {
            return &range;
        }
    }
    return nullptr;
}

itc_timer_t g_timers[ITC_MAX_TIMERS];
int g_timeCount;
std::atomic<bool> g_running{true};

// The lock "sm_itc_timer", created at first use by whichever comes first:
// the timer task or a caller that arms a timer.
SM_SEM timerLock() {
    static SM_SEM lock;
    static std::once_flag created;
    std::call_once(created, [] { SM_CreateSemaphore(&lock, "sm_itc_timer", 1); });
    return lock;
}

class TimerLockGuard {
public:
    TimerLockGuard() { SM_WaitSemaphore(timerLock(), SM_WAIT_FOREVER); }
    ~TimerLockGuard() { SM_SignalSemaphore(timerLock()); }
    TimerLockGuard(const TimerLockGuard &) = delete;
    TimerLockGuard &operator=(const TimerLockGuard &) = delete;
};

itc_timer_t *findEntry(uint16_t timerId) {
    for (itc_timer_t &entry : g_timers) {
        if (entry.timerId == timerId) {
            return &entry;
        }
    }
    return nullptr;
}

xmsg expiryMessage(const itc_timer_t &entry) {
    xmsg msg{};
    msg.type = findRange(entry.timerId)->expiryType;
    msg.sndrcver = entry.receiver;
    msg.m_bd.timer.timerId = entry.timerId;
    msg.m_bd.timer.param = entry.param;
    return msg;
}

// One 100 ms step of every armed timer; the expired ones are disarmed (they
// stay claimed until their owner kills them) and returned.
std::vector<xmsg> tick() {
    std::vector<xmsg> expired;
    TimerLockGuard guard;
    for (itc_timer_t &entry : g_timers) {
        if (entry.timerValue == 0) {
            continue;
        }
        entry.elapsed_ms += ITC_TIMER_TICK_MS;
        if (entry.elapsed_ms >= entry.timerValue) {
            const auto caller = currentCaller();
            sm_trace_l8(TRACE_MOD_ITC,
                        "[%s %ld]itc_timer_thread() - timer out, timerId=0x%02X,timeout_ms=%ld\r\n",
                        caller.name, caller.taskId, entry.timerId, (long)entry.timerValue);
            entry.timerValue = 0;
            expired.push_back(expiryMessage(entry));
        }
    }
    return expired;
}

} // namespace

extern "C" uint16_t ITC_SetTimerEx(uint16_t timerId, uint32_t timeoutMs, uint32_t param) {
    const auto caller = currentCaller();
    TimerLockGuard guard;
    if (g_timeCount == ITC_MAX_TIMERS) {
        sm_trace_l4(TRACE_MOD_ITC, "ITC_SetTimerEx() - [%s %ld]too many timer: 0x%02X\r\n",
                    caller.name, caller.taskId, g_timeCount);
        return 0;
    }
    const TimerRange *range = findRange(timerId);
    if (range == nullptr) {
        sm_trace_l4(TRACE_MOD_ITC, "ITC_SetTimerEx() - [%s %ld]not support timerId: 0x%02X\r\n",
                    caller.name, caller.taskId, timerId);
        return 0;
    }
    itc_timer_t *entry = findEntry(timerId);
    if (entry == nullptr) {
        entry = findEntry(0);
        entry->timerId = timerId;
        ++g_timeCount;
    }
    entry->timerValue = timeoutMs;
    entry->elapsed_ms = 0;
    entry->param = param;
    entry->receiver = range->receiver;
    sm_trace_l8(TRACE_MOD_ITC,
                "ITC_SetTimerEx() - [%s %ld]return,timerId=0x%02X,timerValue=%d,param=%lu,"
                "timeCount=%d\r\n",
                caller.name, caller.taskId, timerId, (int)timeoutMs, (unsigned long)param,
                g_timeCount);
    return timerId;
}

extern "C" int ITC_KillTimer(uint16_t timerId) {
    if (timerId == 0) {
        return 1; // 0 marks free entries; there is nothing to kill
    }
    TimerLockGuard guard;
    itc_timer_t *entry = findEntry(timerId);
    if (entry != nullptr) {
        *entry = itc_timer_t{};
        --g_timeCount;
    }
    return 1;
}

extern "C" void ITC_ExitTimerThread(void) {
    TimerLockGuard guard;
    g_running.store(false);
}

extern "C" int ITC_GetTimerCount(void) {
    TimerLockGuard guard;
    return g_timeCount;
}

extern "C" void itc_timer_thread(void *) {
    ITC_Init(TIMER_TASK);
    timerLock();
    while (g_running.load()) {
        sm_trace_l10(TRACE_MOD_ITC, "itc_timer_thread() - sleep %d ms...\r\n", ITC_TIMER_TICK_MS);
        SM_Sleep(ITC_TIMER_TICK_MS);
        for (const xmsg &expiry : tick()) {
            ITC_SendXmsg(&expiry);
        }
    }
    const auto caller = currentCaller();
    sm_trace_l2(TRACE_MOD_ITC, "itc_timer_thread() - [%s %ld]return ok\r\n", caller.name,
                caller.taskId);
}
