/*
 * Maps a tagged message of the stick to an upgrade command, looking into the message itself only
 * for SAS_TAG_UPGRADE_STICK.
 */
#include "upgrade_intake.h"
#include "stick/app/upgrade.h"
#include "upgrade_messages.h"

#include "ciresource/sas_dongle.h"

#include "runtime/sm_bytes.h"

namespace tavello::upgrade {

namespace {

constexpr uint32_t kIdSize = 2;

std::optional<uint32_t> commandOfUpgradeMessage(const uint8_t *data, uint32_t length) {
    // Reads a byte before any length check, so the caller must rule out null and empty data. A
    // message that passes has 0 as its first byte, so the big-endian id below lies between 0 and
    // 255.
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

std::optional<uint32_t> upgradeCommandOf(uint16_t tag, const uint8_t *data, uint32_t length) {
    // This check also upholds what commandOfUpgradeMessage needs, at least one readable byte.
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
