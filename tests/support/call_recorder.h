// Records the calls that reach a function a test has replaced (by linking
// with --wrap=<function>), from any thread: a number the call carries (a
// command, a kind) and a copy of its data.
#ifndef TAVELLO_TEST_SUPPORT_CALL_RECORDER_H
#define TAVELLO_TEST_SUPPORT_CALL_RECORDER_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tavello::test {

struct RecordedCall {
    uint32_t value;
    std::vector<uint8_t> data;
};

class CallRecorder {
public:
    void record(uint32_t value, const void *data, size_t length) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            RecordedCall call{value, {}};
            if (data != nullptr) {
                const auto *bytes = static_cast<const uint8_t *>(data);
                call.data.assign(bytes, bytes + length);
            }
            calls_.push_back(std::move(call));
        }
        added_.notify_all();
    }

    std::vector<RecordedCall> calls() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return calls_;
    }
    // The calls that carried value.
    std::vector<RecordedCall> calls(uint32_t value) const {
        std::vector<RecordedCall> matching;
        for (RecordedCall &call : calls()) {
            if (call.value == value) {
                matching.push_back(std::move(call));
            }
        }
        return matching;
    }
    size_t count(uint32_t value) const { return calls(value).size(); }
    // Waits (real time) until at least n calls carried value.
    bool waitFor(uint32_t value, size_t n = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return added_.wait_for(lock, timeout, [&] {
            size_t seen = 0;
            for (const RecordedCall &call : calls_) {
                seen += call.value == value ? 1 : 0;
            }
            return seen >= n;
        });
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<RecordedCall> calls_;
};

// A recorder that lives until the process ends: tasks may still call the
// replaced function while it ends.
inline CallRecorder &lastingRecorder() {
    return *new CallRecorder;
}

} // namespace tavello::test

#endif
