// Which command of the upgrade task a message of the stick becomes.
#ifndef TAVELLO_STICK_UPGRADE_INTAKE_H
#define TAVELLO_STICK_UPGRADE_INTAKE_H

#include <cstdint>
#include <optional>

namespace tavello::upgrade {

// Tag 17 device information, 34 stick type, 4100 upgrade notice, and 4097
// by its first bytes: a loader message when the first byte is not 0,
// otherwise by the 16-bit message id (18, 20, 22, or 0 for a wrapped loader
// message). Nothing for missing data, other tags and other ids.
std::optional<uint32_t> upgradeCommandOf(uint16_t tag, const uint8_t *data, uint32_t length);

} // namespace tavello::upgrade

#endif
