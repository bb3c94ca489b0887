/*
 * Decodes the messages the stick and its loader send during an upgrade and builds the answers to
 * them. Messages with an id carry a 16-bit id and a 32-bit length, both big-endian, before their
 * content; loader messages start with kLoaderMark and a command byte instead. Decoders return
 * nothing for a message that is too short or malformed, so a LoaderMessage that comes back has
 * passed the checks for its command. The functions keep no state, and the builders return complete
 * messages ready to send.
 */
#include "upgrade_messages.h"

#include "ciresource/dt_calendar.h"
#include "ciresource/sas_dongle.h"
#include "runtime/sm_bytes.h"

#include <cstdio>

namespace tavello::upgrade {

namespace {

constexpr uint32_t kIdSize = 2;
constexpr uint32_t kMessageHeader = 6; // id, 32-bit length
constexpr uint32_t kTriggerByteAt = 6;
constexpr uint32_t kWrapping = 2; // the leading 0, 0 of the wrapped form
constexpr uint32_t kLoaderHeader = 2;
constexpr uint32_t kStartedSize = 4;
constexpr uint32_t kBlockRequestSize = 8;
constexpr uint32_t kFailureSize = 6;
constexpr uint8_t kAnswerEnd = 3;
constexpr int64_t kSecondsPerDay = 86400;

// The loader's block request is little-endian, unlike the ids, lengths and result code: the bytes
// 0, 1 read as 256.
uint16_t readU16LE(const uint8_t *bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t readU32LE(const uint8_t *bytes) {
    return static_cast<uint32_t>(readU16LE(bytes)) | static_cast<uint32_t>(readU16LE(bytes + 2))
                                                         << 16;
}

uint8_t toBcd(int value) {
    // One decimal digit per half byte: 45 becomes 4 << 4 | 5 = 0x45. Only values from 0 to 99 fit.
    return static_cast<uint8_t>((value / 10) << 4 | value % 10);
}

void appendU16(std::vector<uint8_t> &out, uint16_t value) {
    uint8_t bytes[2];
    SM_WriteU16BE(bytes, value);
    out.insert(out.end(), bytes, bytes + 2);
}

void appendU32(std::vector<uint8_t> &out, uint32_t value) {
    uint8_t bytes[4];
    SM_WriteU32BE(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void appendText(std::vector<uint8_t> &out, const char *text) {
    for (; *text != '\0'; ++text) {
        out.push_back(static_cast<uint8_t>(*text));
    }
}

void appendHexGroup(std::vector<uint8_t> &out, uint16_t value) {
    // Four digits and the terminator. A 16-bit value never needs more: 16 becomes "0010" and 65535
    // becomes "ffff".
    char group[5];
    std::snprintf(group, sizeof(group), "%04x", value);
    appendText(out, group);
}

// The loader message without the wrapping; nothing when neither form fits.
std::optional<std::pair<const uint8_t *, uint32_t>> unwrapped(const uint8_t *data,
                                                              uint32_t length) {
    if (data == nullptr || length < kLoaderHeader) {
        return std::nullopt;
    }
    if (data[0] == 0 && data[1] == 0) {
        data += kWrapping;
        length -= kWrapping;
        // The length is checked again because the wrapping may have been all there was. The
        // returned pointer lies inside the caller's data and is valid only as long as that is.
        if (length < kLoaderHeader) {
            return std::nullopt;
        }
    }
    if (data[0] != kLoaderMark) {
        return std::nullopt;
    }
    return std::make_pair(data, length);
}

bool holdsBlockLength(uint16_t blockLength) {
    // Zero is refused because the state machine uses it to mark a request already served; the
    // upper limit bounds the buffer allocated for the block.
    return blockLength != 0 && blockLength <= kLargestBlock;
}

std::optional<uint32_t> commandOfUpgradeMessage(const uint8_t *data, uint32_t length) {
    // Needs at least one byte, which upgradeCommandOf guarantees.
    if (data[0] != 0) {
        return SAS_UPGRADE_CMD_REQ_NEW_SW_DATA;
    }
    if (length < kIdSize) {
        return std::nullopt;
    }
    switch (SM_ReadU16BE(data)) {
    case kNewVersionRequest:
        return SAS_UPGRADE_CMD_REQ_CAM_NEW_VER;
    case kTrigger:
        return SAS_UPGRADE_CMD_TRIGGER;
    case kCorrupted:
        return SAS_UPGRADE_CMD_CORRUPTED;
    case kWrappedLoaderMessage:
        return SAS_UPGRADE_CMD_REQ_NEW_SW_DATA;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<LoaderMessage> readLoaderMessage(const uint8_t *data, uint32_t length) {
    const auto message = unwrapped(data, length);
    if (!message) {
        return std::nullopt;
    }
    const auto [bytes, size] = *message;
    LoaderMessage loader;
    loader.command = bytes[1];
    switch (loader.command) {
    case kLoaderStarted:
        if (size < kStartedSize || bytes[2] != kLoaderStartedCheck) {
            return std::nullopt;
        }
        break;
    case kLoaderBlockRequest:
        if (size < kBlockRequestSize) {
            return std::nullopt;
        }
        // After the mark and the command come the length (2 bytes) and the offset (4 bytes): 0, 1,
        // 0, 16, 0, 0 asks for 256 bytes at offset 4096.
        loader.blockLength = readU16LE(bytes + 2);
        loader.offset = readU32LE(bytes + 4);
        if (!holdsBlockLength(loader.blockLength)) {
            return std::nullopt;
        }
        break;
    case kLoaderFailed:
        if (size < kFailureSize) {
            return std::nullopt;
        }
        loader.resultCode = SM_ReadU32BE(bytes + 2);
        break;
    // Other commands are accepted with nothing but the mark and the command byte; their remaining
    // fields keep the defaults.
    default:
        break;
    }
    return loader;
}

bool isCompleteNewVersionRequest(const uint8_t *data, uint32_t length) {
    // Added in 64 bits, because a stated length near 0xFFFFFFFF plus the header would wrap around
    // in 32 bits and pass as small. A stated length of 4 needs at least 10 bytes; extra bytes are
    // allowed.
    return data != nullptr && length >= kMessageHeader &&
           uint64_t{length} >= uint64_t{SM_ReadU32BE(data + kIdSize)} + kMessageHeader;
}

std::optional<uint8_t> triggerByte(const uint8_t *data, uint32_t length) {
    if (data == nullptr || length <= kTriggerByteAt) {
        return std::nullopt;
    }
    // The first byte after the id and length. The stated length itself is not consulted.
    return data[kTriggerByteAt];
}

std::vector<uint8_t> newSoftwareParameters(const SAS_UPGRADE_Identity_t &image,
                                           uint16_t stickSubVariant) {
    std::vector<uint8_t> text;
    appendText(text, "0041");
    appendText(text, "00");
    appendHexGroup(text, image.m_wHardwareVersion);
    appendHexGroup(text, image.m_wVariant);
    appendHexGroup(text, image.m_wManufacturerId);
    appendText(text, "01");
    appendHexGroup(text, stickSubVariant);
    // The sequence number follows as four raw big-endian bytes, not as hexadecimal text. With the
    // 24 characters before it the content is 28 bytes long, and the whole message 34.
    appendU32(text, image.m_wSequenceNumber);
    std::vector<uint8_t> message;
    appendU16(message, kNewSoftwareParameters);
    appendU32(message, static_cast<uint32_t>(text.size()));
    message.insert(message.end(), text.begin(), text.end());
    return message;
}

std::vector<uint8_t> triggerAnswer(uint8_t answer) {
    std::vector<uint8_t> message;
    appendU16(message, kTriggerAnswer);
    appendU32(message, 1);
    message.push_back(answer);
    return message;
}

std::vector<uint8_t> loaderStartAnswer() {
    return {kLoaderMark, kLoaderStarted, kLoaderStartedCheck, kAnswerEnd};
}

// The day count from 1970 gives the Modified Julian Date.
std::vector<uint8_t> loaderTimeAnswer(const OSAL_LocalTime &now) {
    // Taken at midnight, so that the division below yields whole days: 2 January 1970 gives 86400
    // / 86400 = 1, hence DT_MJD_1970 + 1. The time of day follows separately as three BCD bytes.
    const int64_t seconds = DT_DateToSeconds(now.year, now.month, now.day, 0, 0, 0);
    std::vector<uint8_t> message = {kLoaderMark, kLoaderTimeRequest};
    appendU16(message, static_cast<uint16_t>(DT_MJD_1970 + seconds / kSecondsPerDay));
    message.push_back(toBcd(now.hour));
    message.push_back(toBcd(now.minute));
    message.push_back(toBcd(now.second));
    message.push_back(kAnswerEnd);
    return message;
}

std::optional<uint32_t> upgradeCommandOf(uint16_t tag, const uint8_t *data, uint32_t length) {
    // Ensures the one byte that commandOfUpgradeMessage reads unchecked, and refuses empty
    // messages of the other tags too.
    if (data == nullptr || length == 0) {
        return std::nullopt;
    }
    switch (tag) {
    case SAS_TAG_DEVICE_INFO_RSP:
        return SAS_UPGRADE_CMD_SAVE_CAM_INFO;
    case SAS_TAG_STICK_TYPE_RSP:
        return SAS_UPGRADE_CMD_SAVE_CAM_TYPE;
    case SAS_TAG_UPGRADE_NOTICE:
        return SAS_UPGRADE_CMD_GET_CAM_NEW_SW;
    case SAS_TAG_UPGRADE_STICK:
        return commandOfUpgradeMessage(data, length);
    default:
        return std::nullopt;
    }
}

} // namespace tavello::upgrade
