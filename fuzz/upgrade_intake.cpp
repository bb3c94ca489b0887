// Fuzz target for the stick software upgrade's intake of the stick's
// messages (device information, stick type, upgrade messages and notices):
// each message is mapped to its command and handled by the task's state
// machine, from a stick just ready or from a loader being served an image,
// nothing is read outside the messages or the image, and everything sent
// to the stick fits one of its messages.
//
// Input: one byte choosing the start (bit 0: loader), then messages of
// {tag choice (1 byte), length (16 bits, big-endian), data}.
#include "upgrade_machine.h"
#include "upgrade_messages.h"

#include "ciresource/sas_dongle.h"

#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using tavello::upgrade::UpgradeMachine;

constexpr uint16_t kTags[] = {SAS_TAG_DEVICE_INFO_RSP, SAS_TAG_STICK_TYPE_RSP,
                              SAS_TAG_UPGRADE_STICK, SAS_TAG_UPGRADE_NOTICE};
constexpr size_t kImageSize = 20000;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string imageFileName() {
    return "/tmp/tavello-fuzz-upgrade-" + std::to_string(getpid()) + ".bin";
}

void removeImage() {
    std::remove(imageFileName().c_str());
}

// An image file for the loader, written once per run and removed at exit.
const std::string &imagePath() {
    static const std::string path = [] {
        std::string name = imageFileName();
        FILE *file = std::fopen(name.c_str(), "wb");
        require(file != nullptr);
        std::vector<uint8_t> bytes(kImageSize);
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(i * 7);
        }
        require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
        std::fclose(file);
        std::atexit(removeImage);
        return name;
    }();
    return path;
}

// Events go nowhere here (no task "Event"), and every refusal would print.
bool silenceTrace() {
    for (uint32_t module = 0; module < SM_TRACE_MODULES; ++module) {
        sm_trace_set_level(module, 0);
    }
    return true;
}

void handleText(UpgradeMachine &machine, uint32_t command, const std::string &text) {
    machine.handle(command, reinterpret_cast<const uint8_t *>(text.data()),
                   static_cast<uint32_t>(text.size()));
}

// The stick restarted into its loader after an image was downloaded.
void startServing(UpgradeMachine &machine) {
    const uint8_t loaderStart[] = {2, 1, 11, 3};
    handleText(machine, SAS_UPGRADE_CMD_SAVE_CAM_TYPE, "00410002000300a5010007");
    machine.handle(SAS_UPGRADE_CMD_REQ_NEW_SW_DATA, loaderStart, sizeof(loaderStart));
    handleText(machine, SAS_UPGRADE_CMD_SAVE_CAM_INFO, "K1##V1.2-105##M7##0001E240");
    handleText(machine, SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, imagePath());
    require(machine.state() == SAS_UPGRADE_STATE_SERVING_LOADER);
}

} // namespace

// Linked in place of the stick's private application: every message the
// upgrade sends has data and fits one message of the stick, and is read
// whole.
extern "C" int __wrap_SAS_Dongle_SendMsg(uint16_t tag, const uint8_t *data, uint32_t length) {
    require(data != nullptr && length >= 1 && length <= tavello::upgrade::kLargestBlock);
    volatile uint8_t touch = static_cast<uint8_t>(tag);
    for (uint32_t i = 0; i < length; ++i) {
        touch = touch ^ data[i];
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0 || size > 0x20000) {
        return 0;
    }
    static const bool quiet = silenceTrace();
    (void)quiet;
    UpgradeMachine machine;
    machine.handle(SAS_UPGRADE_CMD_SAS_READY, nullptr, 0);
    if ((data[0] & 1) != 0) {
        startServing(machine);
    }
    size_t at = 1;
    while (size - at >= 3) {
        const uint16_t tag = kTags[data[at] % 4];
        const size_t length = std::min<size_t>(data[at + 1] << 8 | data[at + 2], size - at - 3);
        // Each message in a buffer of its own, as the task gets its copy.
        const std::vector<uint8_t> message(data + at + 3, data + at + 3 + length);
        at += 3 + length;
        const auto command = tavello::upgrade::upgradeCommandOf(
            tag, message.empty() ? nullptr : message.data(), static_cast<uint32_t>(length));
        if (command) {
            machine.handle(*command, message.data(), static_cast<uint32_t>(length));
        }
        require(machine.state() <= SAS_UPGRADE_STATE_EVALUATING);
    }
    return 0;
}
