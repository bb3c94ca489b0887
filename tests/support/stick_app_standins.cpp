#include "stick_app_standins.h"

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

} // namespace

void recordStickCall(StickNeighbour neighbour, uint32_t value, const uint8_t *data,
                     uint32_t length) {
    CallLog &calls = log();
    {
        std::lock_guard<std::mutex> lock(calls.mutex);
        StickCall call{value, {}};
        if (data != nullptr) {
            call.data.assign(data, data + length);
        }
        calls.calls[neighbour].push_back(std::move(call));
    }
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

} // namespace tavello::test
