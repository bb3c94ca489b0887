/*
 * Plays the stick's side of a software upgrade as a state machine over byte messages. Outside
 * calls drive it: afterInfoAnswer sends what opens a stage, and hostMessage picks the reaction to
 * a host message by phase_. In the loader's phases each step accepts one form of answer, and a
 * wrong one ends the run through fail. In the block loop nextRequest sets requested_, and
 * checkBlock tests the reply against it and advances offset_, so the two alternate until the image
 * is used up. Nothing leads out of Finished.
 */
#include "virtual_loader.h"

#include "module_pdu_coding.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tavello::vstick {

namespace {

// Message ids of the normal application's upgrade messages.
constexpr uint16_t kNewVersionRequest = 18;
constexpr uint16_t kNewSoftwareParameters = 19;
constexpr uint16_t kTrigger = 20;
constexpr uint16_t kTriggerAnswer = 21;
// The first body byte, after the 2-byte id and the 4-byte length.
constexpr size_t kTriggerAnswerByte = 6;
constexpr uint8_t kImageDownloaded = 2;

// Loader messages: the mark, the command, its fields.
constexpr uint8_t kLoaderMark = 2;
constexpr uint8_t kStarted = 1;
constexpr uint8_t kBlockRequest = 2;
constexpr uint8_t kTimeRequest = 3;
constexpr uint8_t kFailed = 11;
constexpr uint8_t kDone = 12;
constexpr uint8_t kMessageEnd = 3;
constexpr size_t kTimeAnswerSize = 8;

// The loader's start message; the host answers it with the same bytes.
const std::vector<uint8_t> kStartMessage = {kLoaderMark, kStarted, 11, kMessageEnd};

void appendU32(std::vector<uint8_t> &out, uint32_t value) {
    apdu::appendU16(out, static_cast<uint16_t>(value >> 16));
    apdu::appendU16(out, static_cast<uint16_t>(value));
}

// Lowest byte first: 4096 in two bytes becomes 0x00, 0x10. Block requests use this order, while
// the code of a failure report goes through appendU32, high half first.
void appendLittleEndian(std::vector<uint8_t> &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// {id, 32-bit length, body}.
std::vector<uint8_t> idMessage(uint16_t id, const std::vector<uint8_t> &body) {
    std::vector<uint8_t> message;
    apdu::appendU16(message, id);
    appendU32(message, static_cast<uint32_t>(body.size()));
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

uint16_t messageId(const std::vector<uint8_t> &data) {
    // Data too short for an id yields 0xFFFF, which matches none of the ids handled here, so the
    // message is ignored.
    return data.size() >= 2 ? static_cast<uint16_t>(data[0] << 8 | data[1]) : 0xFFFF;
}

std::optional<std::vector<uint8_t>> readImage(const std::string &path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    // An empty file gives an empty image, not nullopt; the loader then reports done without asking
    // for a block.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream),
                                std::istreambuf_iterator<char>());
}

bool isTimeAnswer(const std::vector<uint8_t> &data) {
    return data.size() == kTimeAnswerSize && data[0] == kLoaderMark && data[1] == kTimeRequest &&
           data.back() == kMessageEnd;
}

} // namespace

void VirtualLoader::offer(const UpgradeOffer &offer) {
    offer_ = offer;
    // An unreadable file is not reported here; it shows as kNoImage once the host has answered the
    // time request.
    image_ = readImage(offer.imagePath);
}

std::vector<std::vector<uint8_t>> VirtualLoader::afterInfoAnswer() {
    // Leaving Restarted at once makes the start message go out a single time; a further
    // information answer in a loader phase gets nothing.
    if (phase_ == Phase::Restarted) {
        phase_ = Phase::AwaitStartAnswer;
        return {kStartMessage};
    }
    // Like the real stick's normal application, it asks at every start,
    // whether or not an image is on offer: the host learns that way that
    // the stick's identity is complete.
    if (phase_ == Phase::Application) {
        return {idMessage(kNewVersionRequest, {})};
    }
    return {};
}

VirtualLoader::Reaction VirtualLoader::hostMessage(const std::vector<uint8_t> &data) {
    switch (phase_) {
    case Phase::Application:
        return applicationMessage(data);
    case Phase::AwaitStartAnswer:
        if (data != kStartMessage) {
            return {{fail(kUnexpectedAnswer)}, false};
        }
        phase_ = Phase::AwaitTime;
        return {{{kLoaderMark, kTimeRequest}}, false};
    case Phase::AwaitTime:
        if (!isTimeAnswer(data)) {
            return {{fail(kUnexpectedAnswer)}, false};
        }
        // Stored before the image is checked, so the report holds the answer even when the loader
        // then fails with kNoImage.
        report_.timeAnswer = data;
        return {{image_ ? nextRequest() : fail(kNoImage)}, false};
    case Phase::AwaitBlock:
        return {{checkBlock(data)}, false};
    default:
        return {};
    }
}

// The trigger follows the new software parameters; "image downloaded" in
// the host's answer restarts the stick into its loader.
VirtualLoader::Reaction VirtualLoader::applicationMessage(const std::vector<uint8_t> &data) {
    // Without an offer the stick still asks for a new version, but the host's replies lead
    // nowhere.
    if (!offer_) {
        return {};
    }
    if (messageId(data) == kNewSoftwareParameters) {
        return {{idMessage(kTrigger, {offer_->triggerByte})}, false};
    }
    if (messageId(data) == kTriggerAnswer && data.size() > kTriggerAnswerByte &&
        data[kTriggerAnswerByte] == kImageDownloaded) {
        // Only the phase changes here. The caller acts on reenumerate, and the start message waits
        // for the next afterInfoAnswer.
        phase_ = Phase::Restarted;
        report_.running = true;
        return {{}, true};
    }
    return {};
}

std::vector<uint8_t> VirtualLoader::checkBlock(const std::vector<uint8_t> &block) {
    // Must come before the comparison: std::equal reads as many image bytes as the block has, and
    // only a block of the requested length is sure to stay inside the image.
    if (block.size() != requested_) {
        return fail(kBlockLengthWrong);
    }
    if (!std::equal(block.begin(), block.end(), image_->begin() + offset_)) {
        return fail(kBlockDiffers);
    }
    ++report_.blocksMatched;
    offset_ += requested_;
    return nextRequest();
}

std::vector<uint8_t> VirtualLoader::nextRequest() {
    const size_t rest = image_->size() - offset_;
    if (rest == 0) {
        phase_ = Phase::Finished;
        report_.endCommand = kDone;
        return {kLoaderMark, kDone};
    }
    // A configured length of 0 is raised to 1, since requests for no bytes would never advance
    // offset_.
    const size_t largest = std::max<uint16_t>(offer_->blockLength, 1);
    // With 10000 image bytes and blocks of 4096, the requests are 4096 at 0, 4096 at 4096 and 1808
    // at 8192. The cast loses nothing because largest comes from a uint16_t.
    requested_ = static_cast<uint16_t>(std::min(largest, rest));
    phase_ = Phase::AwaitBlock;
    std::vector<uint8_t> request = {kLoaderMark, kBlockRequest};
    appendLittleEndian(request, requested_, 2);
    appendLittleEndian(request, offset_, 4);
    return request;
}

std::vector<uint8_t> VirtualLoader::fail(LoaderFailure code) {
    phase_ = Phase::Finished;
    report_.endCommand = kFailed;
    report_.failureCode = code;
    std::vector<uint8_t> report = {kLoaderMark, kFailed};
    appendU32(report, code);
    return report;
}

} // namespace tavello::vstick
