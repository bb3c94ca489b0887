// Recording stand-in task for the CI layers.
#include "xmsg_recorder.h"

#include "runtime/sm_task.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace tavello::test {

// Shared by the recorder and its task; mutex guards messages and held. Messages are only appended,
// so a valid index stays valid.
struct XmsgRecorder::State {
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<RecordedXmsg> messages;
    bool held = false;
    mutable std::condition_variable released;
};

namespace {

void recordForEver(void *arg) {
    // Tasks never stop, so the state is shared with the task for good.
    auto state = *static_cast<std::shared_ptr<XmsgRecorder::State> *>(arg);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            // Passed once per message, before the receive: a task already waiting in
            // ITC_RecvXmsg() when hold(true) comes records that message first, then stops here.
            state->released.wait(lock, [&] { return !state->held; });
        }
        xmsg msg;
        if (ITC_RecvXmsg(&msg, ITC_WAIT_FOREVER) != 1 || msg.type == 0) {
            continue;
        }
        // The bytes must be copied before FreeXmsg() releases them.
        RecordedXmsg record{msg, pduOf(msg)};
        FreeXmsg(&msg);
        record.msg = msg; // without the freed pointer
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->messages.push_back(record);
        }
        state->arrived.notify_all();
    }
}

} // namespace

// The type decides which member of m_bd is read; other types and a null pointer give an empty
// vector.
std::vector<uint8_t> pduOf(const xmsg &msg) {
    const uint8_t *bytes = nullptr;
    uint32_t length = 0;
    switch (msg.type) {
    case SPDU:
        bytes = msg.m_bd.spdu.pbSpdu;
        length = msg.m_bd.spdu.length;
        break;
    case APDU:
        bytes = msg.m_bd.apdu.pbApdu;
        length = msg.m_bd.apdu.length;
        break;
    case APP_APDU:
        bytes = msg.m_bd.m_app_apdu.m_pbApdu;
        length = msg.m_bd.m_app_apdu.length;
        break;
    default:
        break;
    }
    return bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>{};
}

// Returns null when the allocation fails.
uint8_t *heapCopy(const std::vector<uint8_t> &bytes) {
    auto *copy = static_cast<uint8_t *>(ITC_DynAlloc(static_cast<uint32_t>(bytes.size())));
    if (copy != nullptr) {
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    return copy;
}

XmsgRecorder::XmsgRecorder(uint32_t aid, const char *name) : state_(std::make_shared<State>()) {
    // The task gets a heap-held shared_ptr of its own, because it may start after this constructor
    // has returned and uses the state even once the recorder is gone.
    auto *arg = new std::shared_ptr<State>(state_);
    SM_CreateTask(name, recordForEver, arg, 0, 0x10000, 0, QUEUE_WAIT, sizeof(xmsg),
                  ITC_QUEUE_SLOTS, 1, aid);
}

std::vector<RecordedXmsg> XmsgRecorder::messages() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->messages;
}

size_t XmsgRecorder::count() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->messages.size();
}

// n counts from construction, so messages that already arrived satisfy it at once.
bool XmsgRecorder::waitForCount(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->arrived.wait_for(lock, timeout, [&] { return state_->messages.size() >= n; });
}

// With two taken, this waits for a third and copies index 2. A time-out leaves out and taken_
// unchanged. taken_ is outside the mutex, so only one thread may take messages.
bool XmsgRecorder::next(RecordedXmsg &out, std::chrono::milliseconds timeout) {
    if (!waitForCount(taken_ + 1, timeout)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(state_->mutex);
    out = state_->messages[taken_++];
    return true;
}

bool XmsgRecorder::quietFor(std::chrono::milliseconds time) {
    return !waitForCount(taken_ + 1, time);
}

void XmsgRecorder::hold(bool held) {
    {
        // Changing held under the mutex keeps the task from missing the wake-up between its check
        // and its wait.
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->held = held;
    }
    state_->released.notify_all();
}

} // namespace tavello::test
