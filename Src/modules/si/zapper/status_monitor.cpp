// The status polls. Start and stop come from several threads (zapper, scan,
// stick handlers, user interface) and are serialised by one lock; the
// hand-on runs on the tuner task and reads the states without it, so every
// state that both sides touch is atomic.
#include "si/status_monitor.h"

#include "runtime/apptimer.h"
#include "runtime/sm_trace.h"
#include "stick/app/tuner.h"
#include "stick/app/tuner_status.h"

#include <atomic>
#include <cstddef>
#include <mutex>

namespace {

constexpr uint8_t kPollStopped = 2;
constexpr uint8_t kPollRunning = 3;
constexpr uint32_t kStatusBytes = sizeof(tuner_status_t);

void requestSignalStatus(uintptr_t) {
    TUNER_SendCmd(TUNER_CMD_GET_STATUS, nullptr, 0);
}

void requestLockStatus(uintptr_t) {
    TUNER_SendCmd(TUNER_CMD_GET_LOCK_STATUS, nullptr, 0);
}

// One poll: its timer, its state and the request it sends.
struct Poll {
    const char *opener;
    uint32_t periodMs;
    TIMER_Callback request;
    std::atomic<uint32_t> timer{TIMER_INVALID_ID};
    std::atomic<uint8_t> state{kPollStopped};

    bool running() const { return state.load() == kPollRunning; }

    void open() {
        const uint32_t id = TIMER_OpenAppTimer();
        if (id == TIMER_INVALID_ID) {
            sm_trace_l4(TRACE_MOD_MONITOR, "%s() - fail to open a timer\r\n", opener);
            return;
        }
        TIMER_SetTimerParameter(id, periodMs, request, 1, 0);
        timer.store(id);
    }
    // From zero, also when it runs.
    void start() {
        TIMER_StartAppTimer(timer.load());
        state.store(kPollRunning);
    }
    void stop() {
        TIMER_StopAppTimer(timer.load());
        state.store(kPollStopped);
    }
};

struct Monitor {
    std::mutex lock; // start and stop
    std::atomic<uint8_t> moduleState{MONITOR_STATE_NONE};
    std::atomic<uint8_t> lockedFlag{1};
    Poll signal{"MONITOR_OpenSignStatusMonitor", MONITOR_SIGNAL_PERIOD_MS, requestSignalStatus};
    Poll lockStatus{"MONITOR_OpenTSStatusMonitor", MONITOR_LOCK_PERIOD_MS, requestLockStatus};

    std::mutex callbackLock;
    MONITOR_SignNotifyCallback callback = nullptr;
    void *context = nullptr;
};

Monitor &monitor() {
    static Monitor &instance = *new Monitor; // tasks may call it while the process ends
    return instance;
}

bool acceptsCommands(const Monitor &m) {
    const uint8_t state = m.moduleState.load();
    return state >= MONITOR_STATE_INIT && state <= MONITOR_STATE_RUNNING;
}

// Stopping the signal poll forgets the lock history, so the next answer
// without lock is swallowed.
void stopSignalPoll(Monitor &m) {
    m.lockedFlag.store(1);
    m.signal.stop();
}

// The requests that a start sends at once; they are posted after the start
// lock is released.
struct ImmediateRequests {
    bool signal = false;
    bool lock = false;
};

ImmediateRequests startPolls(Monitor &m, uint8_t type) {
    ImmediateRequests requests;
    if (type == MONITOR_TYPE_SIGNAL && !m.signal.running()) {
        m.signal.start();
        requests.signal = true;
    } else if (type == MONITOR_TYPE_LOCK && !m.lockStatus.running()) {
        m.lockStatus.start();
        requests.lock = true;
    } else if (type == MONITOR_TYPE_BOTH && (!m.signal.running() || !m.lockStatus.running())) {
        m.signal.start();
        m.lockStatus.start();
        requests = {true, true};
    }
    return requests;
}

void stopPolls(Monitor &m, uint8_t type) {
    if (type == MONITOR_TYPE_SIGNAL && m.signal.running()) {
        stopSignalPoll(m);
    } else if (type == MONITOR_TYPE_LOCK && m.lockStatus.running()) {
        m.lockStatus.stop();
    } else if (type == MONITOR_TYPE_BOTH && (m.signal.running() || m.lockStatus.running())) {
        stopSignalPoll(m);
        m.lockStatus.stop();
    }
}

// One answer without lock after a locked period is swallowed; the next one
// in a row reaches the user interface.
bool passesLockFilter(Monitor &m, uint8_t lockState) {
    if (lockState != 0) {
        m.lockedFlag.store(lockState);
        return true;
    }
    return m.lockedFlag.exchange(0) == 0;
}

} // namespace

extern "C" {

int MONITOR_Init(void) {
    Monitor &m = monitor();
    std::lock_guard<std::mutex> guard(m.lock);
    if (m.moduleState.load() == MONITOR_STATE_NONE) {
        m.signal.open();
        m.lockStatus.open();
        m.moduleState.store(MONITOR_STATE_INIT);
    }
    return 0;
}

void MONITOR_StartStatusMonitor(uint8_t type) {
    Monitor &m = monitor();
    ImmediateRequests requests;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        if (!acceptsCommands(m)) {
            return;
        }
        requests = startPolls(m, type);
        if (m.signal.running() || m.lockStatus.running()) {
            m.moduleState.store(MONITOR_STATE_RUNNING);
        }
    }
    if (requests.signal) {
        requestSignalStatus(0);
    }
    if (requests.lock) {
        requestLockStatus(0);
    }
}

void MONITOR_StopStatusMonitor(uint8_t type) {
    Monitor &m = monitor();
    std::lock_guard<std::mutex> guard(m.lock);
    if (!acceptsCommands(m)) {
        return;
    }
    stopPolls(m, type);
    if (!m.signal.running() && !m.lockStatus.running()) {
        m.moduleState.store(MONITOR_STATE_STOPPED);
    }
}

int MONITOR_SetSignNotifyCallback(MONITOR_SignNotifyCallback callback, void *context) {
    if (callback != nullptr) {
        Monitor &m = monitor();
        std::lock_guard<std::mutex> guard(m.callbackLock);
        m.callback = callback;
        m.context = context;
    }
    return 0;
}

int MONITOR_NotifySignStatus(uint8_t kind, const uint8_t *answer, uint32_t length) {
    Monitor &m = monitor();
    if (m.moduleState.load() != MONITOR_STATE_RUNNING || answer == nullptr ||
        length < kStatusBytes ||
        (kind != MONITOR_ANSWER_SIGNAL_STATUS && kind != MONITOR_ANSWER_LOCK_STATUS)) {
        return 0;
    }
    MONITOR_SignNotifyCallback callback;
    void *context;
    {
        std::lock_guard<std::mutex> guard(m.callbackLock);
        callback = m.callback;
        context = m.context;
    }
    if (callback == nullptr) {
        return 0;
    }
    const uint8_t lockState = answer[offsetof(tuner_status_t, m_bLockState)];
    if (passesLockFilter(m, lockState)) {
        callback(answer, length, context);
    }
    return 0;
}

void MONITOR_SetLockedFlag(uint8_t flag) {
    monitor().lockedFlag.store(flag);
}

} // extern "C"
