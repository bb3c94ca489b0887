// The console stand-in for the user interface's controller: it makes the
// controller's registrations with the receiver part, copies what each
// callback hands over during the call, prints one line per event and
// answers the few events the main window answers at once.
#ifndef TAVELLO_TOOLS_RX_CONTROLLER_H
#define TAVELLO_TOOLS_RX_CONTROLLER_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace tavello::rx {

class ConsoleController {
public:
    // What a wait looks for besides plain event ids.
    static constexpr uint32_t kScanComplete = 1000; // the 100 % record
    static constexpr uint32_t kGuideChange = 1001;  // the guide stored new events

    // The receiver start-up's registration callback (context: the controller).
    static void registerCallbacks(void *context);
    // The guide's change notice (context: the controller), counted as
    // kGuideChange.
    static void guideChanged(void *context);

    // How many times the event (or kScanComplete) has come.
    uint32_t count(uint32_t id) const;
    // Waits until the count of any of the ids passes the given start counts;
    // the id that came, or -1 on time-out.
    int waitForAny(const std::map<uint32_t, uint32_t> &since, std::chrono::milliseconds timeout);
    // Whether the stick's private application is ready: event 7 came, and
    // no event 6 after it.
    bool stickReady() const;
    // Waits until it is; false on time-out.
    bool waitForStickReady(std::chrono::milliseconds timeout);

private:
    static void onEvent(uint32_t module, uint32_t eventId, void *context, void *payload,
                        uint32_t length);
    void printEvent(uint32_t eventId, const uint8_t *payload, uint32_t length);
    void seen(uint32_t id);

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<uint32_t, uint32_t> counts_;
    bool stickReady_ = false;
};

} // namespace tavello::rx

#endif
