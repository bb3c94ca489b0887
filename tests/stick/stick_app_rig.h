// The receiver's side of the stick's private application, started as the
// receiver start-up does (application timers, tuner, conditional-access
// messages, stick information, CI stack, registration), against the virtual
// stick with its SAS script and private application, on a test clock. The
// scan, zapper and monitors are the recording stand-ins; the stick software
// upgrade is the real module, whose task runs when a test starts it.
#ifndef TAVELLO_TESTS_STICK_STICK_APP_RIG_H
#define TAVELLO_TESTS_STICK_STICK_APP_RIG_H

#include "stick_rig.h"
#include "ui_test_controller.h"

#include "private_app.h"
#include "scripted_module.h"

#include <memory>
#include <string>

namespace tavello::test {

inline constexpr char kStickInfo[] = "K1##V1.2-105##M7##0001E240";
// Type 0041, hardware 2, variant 3, manufacturer 0xA5, sub-variant 7.
inline constexpr char kStickType[] = "00410002000300a5010007";
inline constexpr char kCustomisation[] =
    "12345678901##BOUQ##123##CAV1##Brand##Model##SW1.0##BL2.0##SN0001";

// A tuning record (little-endian words): DVB-T2, no PLP chosen unless plp.
std::vector<uint8_t> tuningRecord(uint32_t frequencyKhz, int plp = -1, uint8_t bandwidth = 8);

class StickAppRig {
public:
    // A stick with one DVB-T2 multiplex at 474 MHz of PLPs 0 and 1.
    explicit StickAppRig(os::TestClock &clock,
                         std::vector<vstick::SessionStep> script = vstick::defaultSessionScript());

    // Starts the receiver's modules and the CI stack, then the USB link
    // with the stick plugged in.
    void start();
    // Moves the test clock on until n stick-ready events have come.
    bool readyEvents(size_t n, uint64_t maxMs = 30000);
    bool advanceUntil(const std::function<bool()> &condition, uint64_t maxMs = 30000) {
        return rig_.advanceUntil(condition, maxMs);
    }

    StickRig &rig() { return rig_; }
    vstick::SasScript &sas() { return *sas_; }
    vstick::PrivateApp &app() { return sas_->app(); }
    UiTestController &ui() { return *ui_; }
    // The session numbers on which the stick got messages with that tag.
    std::vector<uint16_t> sessionsOf(uint16_t tag) const;
    bool pushToHost(const std::vector<vstick::PrivateMessage> &messages);

private:
    const vstick::VirtualStickConfig config_;
    StickRig rig_;
    std::shared_ptr<vstick::SasScript> sas_;
    UiTestController *ui_ = nullptr;
};

} // namespace tavello::test

#endif
