// A stand-in for the user interface's controller on the receiver's event
// bus and conditional-access mail callback, as the real one behaves: each
// callback copies its payload during the call and returns at once. The
// copies are kept for the test, from any thread.
#ifndef TAVELLO_TEST_SUPPORT_UI_TEST_CONTROLLER_H
#define TAVELLO_TEST_SUPPORT_UI_TEST_CONTROLLER_H

#include "runtime/event.h"
#include "stick/app/ccamsg.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace tavello::test {

struct SeenEvent {
    uint32_t id;
    std::vector<uint8_t> payload;
};

class UiTestController {
public:
    // Registers for the events (module 2 unless told) and for the mail. The
    // controller lives for the rest of the process, as the tasks that call it
    // do. Events that the user interface does not take (10, 20-22) are
    // recorded on a module number of their own.
    static UiTestController &install(std::initializer_list<uint32_t> events,
                                     uint32_t module = EVENT_MODULE_UI);

    std::vector<SeenEvent> events(uint32_t id) const;
    size_t count(uint32_t id) const { return events(id).size(); }
    // Waits (real time) until at least n events of the id have come.
    bool waitForEvents(uint32_t id, size_t n = 1,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    std::vector<CaMsgInfo_t> mails() const;
    bool waitForMails(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    UiTestController() = default;
    static void onEvent(uint32_t module, uint32_t eventId, void *context, void *payload,
                        uint32_t length);
    static void onMail(const CaMsgInfo_t *message, void *context);

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<SeenEvent> events_;
    std::vector<CaMsgInfo_t> mails_;
};

} // namespace tavello::test

#endif
