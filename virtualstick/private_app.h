// The stick's private application inside the virtual stick: it answers the
// host's tagged messages from the configuration (tuner answers from the
// multiplex table, the information, type and customisation texts), locks
// the device's stream, records every message of the host, runs the upgrade
// and loader model, and takes the tests' fault controls. Thread-safe; it
// never calls into the CI module.
#ifndef TAVELLO_VIRTUALSTICK_PRIVATE_APP_H
#define TAVELLO_VIRTUALSTICK_PRIVATE_APP_H

#include "virtual_loader.h"
#include "virtual_stick_device.h"
#include "vstick_config.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tavello::vstick {

// One message of the private application: tag and data.
struct PrivateMessage {
    uint16_t tag = 0;
    std::vector<uint8_t> data;

    bool operator==(const PrivateMessage &other) const {
        return tag == other.tag && data == other.data;
    }
};

// A message of the host as the stick received it.
struct HostMessage {
    uint16_t tag = 0;
    std::vector<uint8_t> data;
    uint8_t sasMessageNumber = 0; // of the SAS message that carried it
};

enum class AnswerMode {
    Normal,
    None,         // the request is recorded and never answered
    OnceThenFail, // the first answer is normal; later ones fail (result 1
                  // where the answer has a result, no answer otherwise)
};

struct AnswerControl {
    AnswerMode mode = AnswerMode::Normal;
    uint32_t delayMs = 0; // platform clock
};

struct PrivateAnswer {
    uint32_t delayMs = 0;
    PrivateMessage message;
};

// Host tags and the tags of their answers.
namespace stick_tag {
inline constexpr uint16_t kReset = 1;
inline constexpr uint16_t kResetAnswer = 2;
inline constexpr uint16_t kLock = 3;
inline constexpr uint16_t kLockAnswer = 4;
inline constexpr uint16_t kStatus = 5;
inline constexpr uint16_t kStatusAnswer = 6;
inline constexpr uint16_t kStandby = 9;
inline constexpr uint16_t kStandbyAnswer = 10;
inline constexpr uint16_t kResume = 11;
inline constexpr uint16_t kResumeAnswer = 12;
inline constexpr uint16_t kInfo = 16;
inline constexpr uint16_t kInfoAnswer = 17;
inline constexpr uint16_t kType = 33;
inline constexpr uint16_t kTypeAnswer = 34;
inline constexpr uint16_t kCaMessage = 35;
inline constexpr uint16_t kCustomisation = 49;
inline constexpr uint16_t kCustomisationAnswer = 50;
inline constexpr uint16_t kLockStatus = 65;
inline constexpr uint16_t kLockStatusAnswer = 66;
inline constexpr uint16_t kUpgrade = 4096;
inline constexpr uint16_t kUpgradeStick = 4097;
} // namespace stick_tag

class PrivateApp {
public:
    // device: plays what the tuner locks, and outlives the application;
    // with none, the answers come from the table alone.
    PrivateApp(VirtualStickConfig config, VirtualStickDevice *device);

    // Records the message and returns its answers, in order (none: no
    // answer, as for unknown tags and withheld answers); upgrade messages
    // are answered by the upgrade model.
    std::vector<PrivateAnswer> receive(const PrivateMessage &message, uint8_t sasMessageNumber);

    // Test controls.
    void setAnswerControl(uint16_t hostTag, AnswerControl control);
    // For the next polls status answers, the answers carry lockState (0: not
    // locked, 2: reset needed) and lock requests fail with result 1 (0) or
    // 2 (2).
    void loseLock(int polls, uint8_t lockState = 0);
    // Every lock answer takes the plain form with this result; with a result
    // other than 0 the tuner does not lock. Nothing goes back to normal.
    void forceLockResult(std::optional<uint32_t> result);
    // Only the next lock request fails with this result (1 failed, 2 tuner
    // error); later ones are answered as usual.
    void failNextLock(uint32_t result);
    // Lock requests for this PLP of the multiplex fail with result 1 (the
    // other PLPs lock as usual) until the call with failing false.
    void failPlpLock(uint32_t frequencyKhz, int plpId, bool failing = true);
    // The next DVB-T2 form of a lock answer echoes this frequency and
    // bandwidth instead of the requested ones (a tuner that locked on a
    // neighbour); the tuner locks as usual.
    void answerNextT2LockWith(uint32_t frequencyKhz, uint8_t bandwidthMhz);
    // The stick asks for a new version and goes through trigger and loader
    // with this image (see VirtualLoader).
    void offerUpgrade(const UpgradeOffer &offer);
    LoaderReport loaderReport() const;

    std::vector<HostMessage> hostMessages() const;
    // The frequency the tuner locked last, while locked.
    std::optional<uint32_t> lockedFrequency() const;

private:
    using Guard = std::lock_guard<std::mutex>;

    std::optional<PrivateMessage> answer(const PrivateMessage &message);
    PrivateMessage lockAnswer(const std::vector<uint8_t> &request);
    PrivateMessage statusAnswer(uint16_t answerTag);
    std::optional<PrivateMessage> textAnswer(uint16_t answerTag, const std::string &text) const;
    PrivateMessage failedAnswer(uint16_t hostTag);
    // The tuner loses its lock and the stream stops.
    PrivateMessage failedLock(uint32_t result);
    // What the upgrade model sends after the message (and its answer).
    std::vector<std::vector<uint8_t>> upgradeMessages(const PrivateMessage &message, bool answered);
    // The device leaves and comes back as the loader, after this call.
    void reenumerate();

    const VirtualStickConfig config_;
    VirtualStickDevice *const device_;
    mutable std::mutex mutex_;
    std::vector<HostMessage> hostMessages_;
    std::map<uint16_t, AnswerControl> controls_;
    std::map<uint16_t, int> answered_; // answers given, by host tag
    const MultiplexConfig *locked_ = nullptr;
    int lostPolls_ = 0;
    uint8_t lostState_ = 0;
    std::optional<uint32_t> forcedLockResult_;
    std::optional<uint32_t> nextLockFailure_;
    std::set<std::pair<uint32_t, int>> failingPlps_;
    std::optional<std::pair<uint32_t, uint8_t>> nextT2Echo_;
    VirtualLoader loader_;
};

// The 16-byte record and big-endian fields of the tuner's answers.
std::vector<uint8_t> resultAnswerData(uint32_t result);

} // namespace tavello::vstick

#endif
