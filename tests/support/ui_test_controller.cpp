/*
 * Records the bus events and mails that arrive on other threads and lets a test read or wait for
 * them. The static callbacks get the controller back from the context pointer, append a copy under
 * mutex_ and signal arrived_, which both wait methods share. Nothing is ever removed, so the
 * records grow for the life of the process.
 */
#include "ui_test_controller.h"

#include "runtime/event.h"

namespace tavello::test {

// Each call returns the same controller, so a later install adds registrations and still sees what
// was recorded earlier.
UiTestController &UiTestController::install(std::initializer_list<uint32_t> events,
                                            uint32_t module) {
    static UiTestController &controller = *new UiTestController;
    for (uint32_t id : events) {
        EVENT_RegisterNotifyCallback(onEvent, &controller, module, id);
    }
    CCAMsg_SetMsgNotifyCallback(onMail, &controller);
    return controller;
}

void UiTestController::onEvent(uint32_t, uint32_t eventId, void *context, void *payload,
                               uint32_t length) {
    auto *controller = static_cast<UiTestController *>(context);
    SeenEvent event{eventId, {}};
    // A null payload is recorded as empty, whatever length says. The copy is made before locking
    // to keep the lock short.
    if (payload != nullptr) {
        const auto *bytes = static_cast<const uint8_t *>(payload);
        event.payload.assign(bytes, bytes + length);
    }
    {
        std::lock_guard<std::mutex> lock(controller->mutex_);
        controller->events_.push_back(std::move(event));
    }
    controller->arrived_.notify_all();
}

void UiTestController::onMail(const CaMsgInfo_t *message, void *context) {
    auto *controller = static_cast<UiTestController *>(context);
    {
        std::lock_guard<std::mutex> lock(controller->mutex_);
        controller->mails_.push_back(*message);
    }
    controller->arrived_.notify_all();
}

std::vector<SeenEvent> UiTestController::events(uint32_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SeenEvent> matching;
    for (const SeenEvent &event : events_) {
        if (event.id == id) {
            matching.push_back(event);
        }
    }
    return matching;
}

// n is a total that includes events already recorded: to wait for one more, pass the current count
// plus one.
bool UiTestController::waitForEvents(uint32_t id, size_t n,
                                     std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] {
        // Counts in place because count() would lock mutex_, which this thread already holds.
        size_t seen = 0;
        for (const SeenEvent &event : events_) {
            seen += event.id == id ? 1 : 0;
        }
        return seen >= n;
    });
}

std::vector<CaMsgInfo_t> UiTestController::mails() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mails_;
}

bool UiTestController::waitForMails(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return mails_.size() >= n; });
}

} // namespace tavello::test
