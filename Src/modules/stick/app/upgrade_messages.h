// The upgrade messages exchanged with the stick (tag 4097 from the stick,
// tag 4096 to it): message ids, the loader's messages and the host's
// messages and loader answers. Multi-byte fields are big-endian, except the
// block length and offset of a block request, which the loader writes
// little-endian.
#ifndef TAVELLO_STICK_UPGRADE_MESSAGES_H
#define TAVELLO_STICK_UPGRADE_MESSAGES_H

#include "stick/app/upgrade.h"

#include "osal.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavello::upgrade {

// Message ids: the first 16 bits of a message whose first byte is 0.
inline constexpr uint16_t kWrappedLoaderMessage = 0;
inline constexpr uint16_t kNewVersionRequest = 18;
inline constexpr uint16_t kNewSoftwareParameters = 19;
inline constexpr uint16_t kTrigger = 20;
inline constexpr uint16_t kTriggerAnswer = 21;
inline constexpr uint16_t kCorrupted = 22;

// Loader messages start with this byte (after 0, 0 in the wrapped form).
inline constexpr uint8_t kLoaderMark = 2;
// Loader commands.
inline constexpr uint8_t kLoaderStarted = 1;
inline constexpr uint8_t kLoaderBlockRequest = 2;
inline constexpr uint8_t kLoaderTimeRequest = 3;
inline constexpr uint8_t kLoaderFailed = 11;
inline constexpr uint8_t kLoaderDone = 12;
// The byte that must follow a loader start.
inline constexpr uint8_t kLoaderStartedCheck = 11;
// A block goes out as one SAS message: its SPDU of 17 bytes plus the block
// must fit the 16-bit length of the session layer.
inline constexpr uint32_t kLargestBlock = 65518;

// Trigger byte of message 20 that starts the loader; answer bytes of
// message 21.
inline constexpr uint8_t kTriggerStartsLoader = 2;
inline constexpr uint8_t kImageDownloaded = 2;
inline constexpr uint8_t kNoImageDownloaded = 1;

struct LoaderMessage {
    uint8_t command = 0;
    uint16_t blockLength = 0; // block request
    uint32_t offset = 0;      // block request
    uint32_t resultCode = 0;  // failure report
};

// The loader message in its plain (2, command, ...) or wrapped
// (0, 0, 2, command, ...) form; nothing when it is too short for its
// command, a loader start lacks its check byte, or a block request asks for
// 0 bytes or more than kLargestBlock.
std::optional<LoaderMessage> readLoaderMessage(const uint8_t *data, uint32_t length);

// Which command of the upgrade task a message of the stick becomes: tag 17
// device information, 34 stick type, 4100 upgrade notice, and 4097 by its
// first bytes: a loader message when the first byte is not 0, otherwise by
// the 16-bit message id (18, 20, 22, or 0 for a wrapped loader message).
// Nothing for missing data, other tags and other ids.
std::optional<uint32_t> upgradeCommandOf(uint16_t tag, const uint8_t *data, uint32_t length);

// Message 18 is complete when it holds the body its length field claims.
bool isCompleteNewVersionRequest(const uint8_t *data, uint32_t length);
// The trigger byte of message 20; nothing when it is shorter than 7 bytes.
std::optional<uint8_t> triggerByte(const uint8_t *data, uint32_t length);

// Message 19: the image's parameters with the stick's sub-variant.
std::vector<uint8_t> newSoftwareParameters(const SAS_UPGRADE_Identity_t &image,
                                           uint16_t stickSubVariant);
// Message 21 with its answer byte.
std::vector<uint8_t> triggerAnswer(uint8_t answer);
// The answer to a loader start.
std::vector<uint8_t> loaderStartAnswer();
// The answer to the loader's time request: the local time as Modified
// Julian Date and BCD hour, minute and second.
std::vector<uint8_t> loaderTimeAnswer(const OSAL_LocalTime &now);

} // namespace tavello::upgrade

#endif
