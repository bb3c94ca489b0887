/*
 * Plays the application that talks to the host in private messages. Each message is recorded, then
 * answered by its tag, unless a control set from outside silences, delays or fails the answer; the
 * upgrade loader may add messages of its own. A lock request checks the configured multiplexes and
 * the device, and the outcome is kept for later status answers. The public calls take the mutex,
 * while the helpers that receive reaches take none and rely on it being held.
 */
#include "private_app.h"

#include <algorithm>
#include <thread>

namespace tavello::vstick {

namespace {

constexpr size_t kTuningRecordSize = 16;
constexpr size_t kStatusSize = 16;
constexpr size_t kLockStateByte = 13;
constexpr size_t kStrengthByte = 14;
constexpr size_t kQualityByte = 15;
constexpr uint32_t kResultFailed = 1;
constexpr uint32_t kResultTunerError = 2;
constexpr uint8_t kReportedLocked = 1;
constexpr uint32_t kNoPlpChosen = 0xFFFF;

// The tuning record comes in the host's byte order: little-endian words.
uint32_t readLittleEndian32(const uint8_t *bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void appendBigEndian32(std::vector<uint8_t> &out, uint32_t value) {
    // shift is signed so that it can fall below 0 and end the loop.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

uint8_t byteValue(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Every answer's tag is its request's tag plus one.
uint16_t answerTagOf(uint16_t hostTag) {
    return static_cast<uint16_t>(hostTag + 1);
}

// These answers carry a result code and so can report a failure. For other tags receive sends no
// reply when failing.
bool answerHasResult(uint16_t hostTag) {
    return hostTag == stick_tag::kReset || hostTag == stick_tag::kLock ||
           hostTag == stick_tag::kStandby || hostTag == stick_tag::kResume;
}

struct Tuning {
    uint32_t frequencyKhz;
    uint32_t secondWord;
    uint32_t modulation;
    uint8_t bandwidth;

    bool plpChosen() const { return modulation >> 16 != kNoPlpChosen; }
    // The upper half of the modulation word selects the PLP: 0x00050003 means PLP 5, while
    // 0xFFFF0003 leaves the choice open.
    int plpId() const { return plpChosen() ? static_cast<int>(modulation >> 16 & 0xFF) : kAnyPlp; }
};

// Reads up to byte 12, so the caller must have checked the record's size.
Tuning readTuning(const std::vector<uint8_t> &record) {
    return Tuning{readLittleEndian32(&record[0]), readLittleEndian32(&record[4]),
                  readLittleEndian32(&record[8]), record[12]};
}

// The DVB-T2 form: the requested tuning echoed, then the multiplex's PLPs.
std::vector<uint8_t> detailedLockData(const Tuning &tuning, const MultiplexConfig &mux) {
    std::vector<uint8_t> data = resultAnswerData(0);
    appendBigEndian32(data, tuning.frequencyKhz);
    appendBigEndian32(data, tuning.secondWord);
    // The upper half holds the PLP choice and is not echoed.
    appendBigEndian32(data, tuning.modulation & 0xFFFF);
    data.push_back(tuning.bandwidth);
    data.push_back(static_cast<uint8_t>(mux.plps.size()));
    for (const PlpConfig &plp : mux.plps) {
        data.push_back(byteValue(plp.id));
        data.push_back(byteValue(plp.profile));
    }
    return data;
}

bool hasPlp(const MultiplexConfig &mux, int plpId) {
    // With no PLP chosen, a multiplex that lists none is accepted too.
    return plpId == kAnyPlp ||
           std::any_of(mux.plps.begin(), mux.plps.end(),
                       [plpId](const PlpConfig &plp) { return plp.id == plpId; });
}

} // namespace

std::vector<uint8_t> resultAnswerData(uint32_t result) {
    // Four bytes, highest first: result 2 becomes 00 00 00 02.
    std::vector<uint8_t> data;
    appendBigEndian32(data, result);
    return data;
}

PrivateApp::PrivateApp(VirtualStickConfig config, VirtualStickDevice *device)
    : config_(std::move(config)), device_(device) {}

std::vector<PrivateAnswer> PrivateApp::receive(const PrivateMessage &message,
                                               uint8_t sasMessageNumber) {
    Guard guard(mutex_);
    // Recorded before the control is looked at, so messages that get no answer are kept as well.
    hostMessages_.push_back({message.tag, message.data, sasMessageNumber});
    const AnswerControl control = controls_[message.tag];
    // Returning here also keeps the message from the upgrade loader.
    if (control.mode == AnswerMode::None) {
        return {};
    }
    // The count rises only in this mode. The first message sees 0 and is answered; the second sees
    // 1 and fails.
    const bool failing = control.mode == AnswerMode::OnceThenFail && answered_[message.tag]++ > 0;
    std::optional<PrivateMessage> reply;
    if (!failing) {
        reply = answer(message);
    } else if (answerHasResult(message.tag)) {
        reply = failedAnswer(message.tag);
    }
    std::vector<PrivateAnswer> answers;
    if (reply) {
        answers.push_back(PrivateAnswer{control.delayMs, *reply});
    }
    // The loader's messages come after the reply and share its delay. They are asked for even when
    // there is no reply.
    for (std::vector<uint8_t> &data : upgradeMessages(message, reply.has_value())) {
        answers.push_back(
            PrivateAnswer{control.delayMs, {stick_tag::kUpgradeStick, std::move(data)}});
    }
    return answers;
}

void PrivateApp::setAnswerControl(uint16_t hostTag, AnswerControl control) {
    Guard guard(mutex_);
    controls_[hostTag] = control;
    // Forgetting the count lets OnceThenFail answer once more after being set again.
    answered_.erase(hostTag);
}

void PrivateApp::loseLock(int polls, uint8_t lockState) {
    Guard guard(mutex_);
    // Counted down by status answers, not by time; until it reaches 0, lock requests fail too.
    lostPolls_ = polls;
    lostState_ = lockState;
}

void PrivateApp::forceLockResult(std::optional<uint32_t> result) {
    Guard guard(mutex_);
    // A forced 0 does not skip the checks in lockAnswer: it only makes a successful lock answer in
    // the short form. An empty value ends the forcing.
    forcedLockResult_ = result;
}

void PrivateApp::failNextLock(uint32_t result) {
    Guard guard(mutex_);
    nextLockFailure_ = result;
}

void PrivateApp::failPlpLock(uint32_t frequencyKhz, int plpId, bool failing) {
    Guard guard(mutex_);
    if (failing) {
        failingPlps_.insert({frequencyKhz, plpId});
    } else {
        failingPlps_.erase({frequencyKhz, plpId});
    }
}

void PrivateApp::answerNextT2LockWith(uint32_t frequencyKhz, uint8_t bandwidthMhz) {
    Guard guard(mutex_);
    nextT2Echo_ = std::make_pair(frequencyKhz, bandwidthMhz);
}

void PrivateApp::offerUpgrade(const UpgradeOffer &offer) {
    Guard guard(mutex_);
    loader_.offer(offer);
}

LoaderReport PrivateApp::loaderReport() const {
    Guard guard(mutex_);
    return loader_.report();
}

std::vector<HostMessage> PrivateApp::hostMessages() const {
    Guard guard(mutex_);
    return hostMessages_;
}

std::optional<uint32_t> PrivateApp::lockedFrequency() const {
    Guard guard(mutex_);
    if (locked_ == nullptr) {
        return std::nullopt;
    }
    return locked_->frequencyKhz;
}

std::optional<PrivateMessage> PrivateApp::answer(const PrivateMessage &message) {
    const uint16_t answerTag = answerTagOf(message.tag);
    switch (message.tag) {
    case stick_tag::kReset:
    case stick_tag::kStandby:
    case stick_tag::kResume:
        return PrivateMessage{answerTag, resultAnswerData(0)};
    case stick_tag::kLock:
        return lockAnswer(message.data);
    case stick_tag::kStatus:
    case stick_tag::kLockStatus:
        return statusAnswer(answerTag);
    case stick_tag::kInfo:
        return textAnswer(answerTag, config_.info);
    case stick_tag::kType:
        return textAnswer(answerTag, config_.type);
    case stick_tag::kCustomisation:
        return textAnswer(answerTag, config_.customisation);
    default:
        return std::nullopt; // unknown tags are only recorded
    }
}

PrivateMessage PrivateApp::lockAnswer(const std::vector<uint8_t> &request) {
    // A forced failure comes first, so a failure set for the next lock stays pending until the
    // forcing ends.
    if (forcedLockResult_ && *forcedLockResult_ != 0) {
        return failedLock(*forcedLockResult_);
    }
    if (nextLockFailure_) {
        const uint32_t result = *nextLockFailure_;
        // Used up by this one request; the next is judged normally.
        nextLockFailure_.reset();
        return failedLock(result);
    }
    if (lostPolls_ > 0) {
        return failedLock(lostState_ == 2 ? kResultTunerError : kResultFailed);
    }
    // Must come before readTuning, which does not check the size.
    if (request.size() < kTuningRecordSize) {
        return failedLock(kResultFailed);
    }
    Tuning tuning = readTuning(request);
    if (tuning.plpChosen() && failingPlps_.count({tuning.frequencyKhz, tuning.plpId()}) > 0) {
        return failedLock(kResultFailed);
    }
    auto mux = std::find_if(
        config_.multiplexes.begin(), config_.multiplexes.end(),
        [&](const MultiplexConfig &entry) { return entry.frequencyKhz == tuning.frequencyKhz; });
    // The device is asked last, once the configuration has a matching multiplex and PLP. Without a
    // device the configuration alone decides.
    if (mux == config_.multiplexes.end() || !hasPlp(*mux, tuning.plpId()) ||
        (device_ != nullptr && !device_->lock(tuning.frequencyKhz, tuning.plpId()))) {
        return failedLock(kResultFailed);
    }
    // Points into config_, so the list of multiplexes must not change while a lock is held.
    locked_ = &*mux;
    // The long answer with the PLP list is for a T2 request that left the PLP open; a host that
    // chose one gets the bare result.
    if (forcedLockResult_ || mux->system != "T2" || tuning.plpChosen()) {
        return {stick_tag::kLockAnswer, resultAnswerData(0)};
    }
    // Changes the echoed values alone: the device and locked_ stay on the multiplex requested.
    if (nextT2Echo_) {
        tuning.frequencyKhz = nextT2Echo_->first;
        tuning.bandwidth = nextT2Echo_->second;
        nextT2Echo_.reset();
    }
    return {stick_tag::kLockAnswer, detailedLockData(tuning, *mux)};
}

PrivateMessage PrivateApp::statusAnswer(uint16_t answerTag) {
    std::vector<uint8_t> status(kStatusSize, 0);
    status[kLockStateByte] = locked_ != nullptr ? kReportedLocked : 0;
    if (locked_ != nullptr) {
        status[kStrengthByte] = byteValue(locked_->strength);
        status[kQualityByte] = byteValue(locked_->quality);
    }
    // Overrides the lock state but not strength and quality. After loseLock(2, 0), two status
    // answers report 0 and the third reports the real state again.
    if (lostPolls_ > 0) {
        status[kLockStateByte] = lostState_;
        --lostPolls_;
    }
    return {answerTag, status};
}

std::optional<PrivateMessage> PrivateApp::textAnswer(uint16_t answerTag,
                                                     const std::string &text) const {
    // An empty text means no answer, and without an info answer the loader is not prompted either.
    if (text.empty()) {
        return std::nullopt;
    }
    return PrivateMessage{answerTag, std::vector<uint8_t>(text.begin(), text.end())};
}

PrivateMessage PrivateApp::failedAnswer(uint16_t hostTag) {
    // A failed lock must also give up the current one, which failedLock does.
    if (hostTag == stick_tag::kLock) {
        return failedLock(kResultFailed);
    }
    return {answerTagOf(hostTag), resultAnswerData(kResultFailed)};
}

std::vector<std::vector<uint8_t>> PrivateApp::upgradeMessages(const PrivateMessage &message,
                                                              bool answered) {
    // The loader speaks up only behind an info answer that is really sent.
    if (message.tag == stick_tag::kInfo && answered) {
        return loader_.afterInfoAnswer();
    }
    if (message.tag != stick_tag::kUpgrade) {
        return {};
    }
    VirtualLoader::Reaction reaction = loader_.hostMessage(message.data);
    if (reaction.reenumerate) {
        // The loader's messages are still returned, as the restart does not hold up this call.
        reenumerate();
    }
    return std::move(reaction.messages);
}

// The restart runs on a thread of its own: it ends the module's sessions,
// while this call comes from inside one of them.
void PrivateApp::reenumerate() {
    if (device_ != nullptr) {
        // The thread holds a shared pointer, so the device lives until its restart is done. The
        // device must therefore be owned by one.
        std::thread([device = device_->shared_from_this()] { device->restart(); }).detach();
    }
}

PrivateMessage PrivateApp::failedLock(uint32_t result) {
    // A failure ends an earlier lock as well, so status answers report no lock and lockedFrequency
    // is empty from here on.
    locked_ = nullptr;
    if (device_ != nullptr) {
        device_->unlock();
    }
    return {stick_tag::kLockAnswer, resultAnswerData(result)};
}

} // namespace tavello::vstick
