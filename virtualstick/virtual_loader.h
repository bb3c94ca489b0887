// The virtual stick's side of a software upgrade. Its normal application
// asks for a new version after each device-information answer (on every
// start, offered or not), answers the host's new software parameters with the
// trigger, and restarts into its loader when the host answers the trigger
// with "image downloaded". The loader announces itself after the next
// device-information answer, asks for the time, then asks for the image
// block by block (the last block asks exactly for the rest), compares every
// block with the image file and reports done (12) or a failure (11 with a
// code). Not thread-safe: its owner serialises the calls.
#ifndef TAVELLO_VIRTUALSTICK_VIRTUAL_LOADER_H
#define TAVELLO_VIRTUALSTICK_VIRTUAL_LOADER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavello::vstick {

struct UpgradeOffer {
    // The image the loader expects, byte for byte.
    std::string imagePath;
    // The largest block the loader asks for at once.
    uint16_t blockLength = 4096;
    // Trigger byte of message 20: 2 starts the loader, anything else not.
    uint8_t triggerByte = 2;
};

// Result codes of the loader's failure report.
enum LoaderFailure : uint32_t {
    kBlockDiffers = 1,     // a block's bytes are not the image's
    kBlockLengthWrong = 2, // a block is not as long as asked for
    kUnexpectedAnswer = 3, // the host answered the start or time request wrongly
    kNoImage = 4,          // the image file could not be read
};

struct LoaderReport {
    bool running = false; // the stick restarted into its loader
    size_t blocksMatched = 0;
    // 12 when every block matched, 11 after a failure; none while working.
    std::optional<uint8_t> endCommand;
    uint32_t failureCode = 0;
    // The host's answer to the time request, as received.
    std::vector<uint8_t> timeAnswer;
};

class VirtualLoader {
public:
    struct Reaction {
        // Upgrade messages (tag 4097) the stick sends in answer.
        std::vector<std::vector<uint8_t>> messages;
        // The stick is to restart (as its loader).
        bool reenumerate = false;
    };

    // Reads the image at once; a loader started without one fails.
    void offer(const UpgradeOffer &offer);
    // Upgrade messages that follow the stick's device-information answer.
    std::vector<std::vector<uint8_t>> afterInfoAnswer();
    // An upgrade message of the host (tag 4096).
    Reaction hostMessage(const std::vector<uint8_t> &data);
    LoaderReport report() const { return report_; }

private:
    enum class Phase { Application, Restarted, AwaitStartAnswer, AwaitTime, AwaitBlock, Finished };

    Reaction applicationMessage(const std::vector<uint8_t> &data);
    std::vector<uint8_t> checkBlock(const std::vector<uint8_t> &block);
    std::vector<uint8_t> nextRequest();
    std::vector<uint8_t> fail(LoaderFailure code);

    std::optional<UpgradeOffer> offer_;
    std::optional<std::vector<uint8_t>> image_;
    Phase phase_ = Phase::Application;
    uint32_t offset_ = 0;
    uint16_t requested_ = 0;
    LoaderReport report_;
};

} // namespace tavello::vstick

#endif
