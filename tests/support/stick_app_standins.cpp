/*
 * Keeps a process-wide log of calls, grouped by the listener they were meant for, that tests read
 * or wait on. Recording threads append under the log's mutex and then signal a condition variable;
 * waitForCall sleeps on it and searches the log again. The log outlives a test, so clearStickCalls
 * has to run before calls are counted afresh.
 */
#include "stick_app_standins.h"

#include "stick/app/tuner.h"
#include "stick/app/tuner_status.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace tavello::test {

namespace {

struct CallLog {
    std::mutex mutex;
    std::condition_variable added;
    std::map<StickNeighbour, std::vector<StickCall>> calls;
};

// Never destroyed: tasks may still call while the process ends.
CallLog &log() {
    static CallLog &calls = *new CallLog;
    return calls;
}

// With the tuner's state at the call.
void recordAnswer(StickNeighbour neighbour, const uint8_t *data, uint32_t length) {
    recordStickCall(neighbour, Tuner_GetState(), data, length);
}

} // namespace

void recordStickCall(StickNeighbour neighbour, uint32_t value, const uint8_t *data,
                     uint32_t length) {
    CallLog &calls = log();
    {
        std::lock_guard<std::mutex> lock(calls.mutex);
        StickCall call{value, {}};
        // A null pointer gives an entry with empty data, whatever length says; otherwise the bytes
        // are copied, since the entry outlives the call.
        if (data != nullptr) {
            call.data.assign(data, data + length);
        }
        calls.calls[neighbour].push_back(std::move(call));
    }
    // Signalled after the lock is released, so a woken waiter need not block on this thread.
    calls.added.notify_all();
}

std::vector<StickCall> callsTo(StickNeighbour neighbour) {
    CallLog &calls = log();
    std::lock_guard<std::mutex> lock(calls.mutex);
    return calls.calls[neighbour];
}

bool waitForCall(StickNeighbour neighbour, const std::function<bool(const StickCall &)> &predicate,
                 std::chrono::milliseconds timeout) {
    CallLog &calls = log();
    std::unique_lock<std::mutex> lock(calls.mutex);
    // The neighbour's whole list is searched on each wake-up, so a call recorded before the wait
    // began counts too; false means the timeout passed without a match.
    return calls.added.wait_for(lock, timeout, [&] {
        for (const StickCall &call : calls.calls[neighbour]) {
            if (predicate(call)) {
                return true;
            }
        }
        return false;
    });
}

void clearStickCalls() {
    CallLog &calls = log();
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.calls.clear();
}

std::vector<uint8_t> tunerStatus(uint8_t lockState, uint8_t strength, uint8_t quality,
                                 size_t size) {
    tuner_status_t status{};
    status.m_bLockState = lockState;
    status.m_bStrength = strength;
    status.m_bQuality = quality;
    const auto *bytes = reinterpret_cast<const uint8_t *>(&status);
    std::vector<uint8_t> answer(bytes, bytes + sizeof(status));
    // A size below the structure's cuts the tail off; a larger one pads with zeros.
    answer.resize(size);
    return answer;
}

void recordTunerAnswers() {
    Tuner_AnswerListener listener{};
    listener.lockAnswer = [](const uint8_t *data, uint32_t length) {
        recordAnswer(StickNeighbour::LockAnswer, data, length);
    };
    // The verdict itself is the value here, not the tuner's state as in the other entries.
    listener.lockResult = [](uint8_t locked) {
        recordStickCall(StickNeighbour::LockResult, locked, nullptr, 0);
    };
    listener.resetAnswer = [](const uint8_t *data, uint32_t length) {
        recordAnswer(StickNeighbour::ResetAnswer, data, length);
    };
    listener.signalStatus = [](const uint8_t *data, uint32_t length) {
        recordAnswer(StickNeighbour::SignalStatus, data, length);
    };
    listener.lockStatus = [](const uint8_t *data, uint32_t length) {
        recordAnswer(StickNeighbour::LockStatus, data, length);
    };
    Tuner_SetAnswerListener(&listener);
}

} // namespace tavello::test
