// The receiver of a live view scenario: started as the program starts it,
// on a test clock of its own, against the virtual stick that plays the demo
// band (LiveViewBand). The scenario connects its stand-ins for the main
// window to the controller, then plugs the stick in. The scenario's waits
// handle events and share one bound, long enough for a scan of the whole
// band on a loaded machine.
#ifndef TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_LIVE_VIEW_RECEIVER_H
#define TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_LIVE_VIEW_RECEIVER_H

#include "live_receiver.h"
#include "live_view_band.h"
#include "wait_with_events.h"

#include "test_clock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavello::test {

class LiveViewReceiver {
public:
    static constexpr std::chrono::milliseconds kWait{120000};

    // Starts the receiver against the band's stick, its clock at the test
    // clock's usual start or, with clockUtc, at that moment (the band's
    // tables are made for the moment the band was made); false, with the
    // reason in *problem, when the band is missing.
    bool Start(std::string *problem, std::optional<int64_t> clockUtc = std::nullopt) {
        const auto stick = LiveViewBand::Instance().Stick(problem);
        if (!stick) {
            return false;
        }
        StartOn(*stick, {}, clockUtc);
        return true;
    }
    // The same against another stick with its module's scripts.
    void StartOn(const vstick::VirtualStickConfig &stick, const vstick::ModuleScriptConfig &module,
                 std::optional<int64_t> clockUtc = std::nullopt) {
        m_clock = clockUtc ? std::make_unique<os::ScopedTestClock>(1000000, *clockUtc)
                           : std::make_unique<os::ScopedTestClock>();
        m_live = std::make_unique<LiveReceiver>(**m_clock, stick, module);
        m_live->Start();
    }
    // Ends the receiver's controller (see ~LiveReceiver); the clock stays
    // until this object goes.
    void Stop() { m_live.reset(); }

    LiveReceiver *operator->() { return m_live.get(); }
    LiveReceiver &operator*() { return *m_live; }

    // Handles events until the condition holds, within kWait.
    static bool WaitFor(const std::string &what, const std::function<bool()> &condition) {
        return WaitWithEvents(what, condition, kWait);
    }

private:
    std::unique_ptr<os::ScopedTestClock> m_clock;
    std::unique_ptr<LiveReceiver> m_live;
};

} // namespace tavello::test

#endif
