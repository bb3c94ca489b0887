/*
 * Turns the stick's answer texts and the user interface's parameter text into identity values and
 * decides whether an image is newer than the stick's software. The stick's identity comes in two
 * parts: readStickType leaves the sequence number at 0 and readSequenceNumber delivers it
 * separately. Both must be joined before SAS_UPGRADE_IsNewer, which refuses a number of 0. The
 * functions keep no state. The stick's groups are hexadecimal and the image's numbers decimal, so
 * a stick group "0010" matches an image number "16".
 */
#include "upgrade_identity.h"

#include "stick_info_parse.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tavello::upgrade {

namespace {

constexpr std::string_view kStickType = "0041";
constexpr std::string_view kSubVariantFlag = "01";
constexpr size_t kGroupWidth = 4;
constexpr size_t kFlagWidth = 2;
// The end of the mandatory part: four groups and the flag make 18 characters, so a sub-variant
// occupies characters 18 to 21.
constexpr size_t kGroupsEnd = 4 * kGroupWidth + kFlagWidth;
constexpr size_t kSequenceDigits = 3;
constexpr uint32_t kSequenceModulus = 65535;
constexpr uint32_t kMostSequencesAhead = 99;
constexpr uint16_t kNoValue = 0xFFFF;
constexpr int kImageFields = 5;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Four hexadecimal characters at the position.
std::optional<uint16_t> hexGroup(std::string_view text, size_t at) {
    // Four digits of 4 bits fill the 16-bit value exactly. The caller must have checked the
    // length, because substr throws for a start past the end and would silently yield fewer digits
    // near it.
    uint16_t value = 0;
    for (char c : text.substr(at, kGroupWidth)) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = static_cast<uint16_t>(value << 4 | digit);
    }
    return value;
}

// The leading decimal digits of the text (at most maxDigits of them),
// stopping at 0xFFFF.
uint16_t leadingNumber(std::string_view text, size_t maxDigits) {
    uint32_t value = 0;
    for (char c : text.substr(0, maxDigits)) {
        if (c < '0' || c > '9') {
            break;
        }
        // Clamping at every digit keeps the product within 32 bits, at most 65535 * 10 + 9,
        // however long the number is. "70000" becomes 65535 at its fifth digit, and a text without
        // leading digits stays 0.
        value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(c - '0'), kNoValue);
    }
    return static_cast<uint16_t>(value);
}

bool validSequence(uint16_t sequence) {
    return sequence != 0 && sequence != kNoValue;
}

} // namespace

std::optional<SAS_UPGRADE_Identity_t> readStickType(const uint8_t *text, uint32_t length) {
    const std::string_view answer(reinterpret_cast<const char *>(text),
                                  text != nullptr ? length : 0);
    // The length check comes first, so the three hexGroup calls below always find four characters
    // each.
    if (answer.size() < kGroupsEnd || answer.substr(0, kGroupWidth) != kStickType) {
        return std::nullopt;
    }
    const std::optional<uint16_t> hardware = hexGroup(answer, kGroupWidth);
    const std::optional<uint16_t> variant = hexGroup(answer, 2 * kGroupWidth);
    const std::optional<uint16_t> manufacturer = hexGroup(answer, 3 * kGroupWidth);
    if (!hardware || !variant || !manufacturer) {
        return std::nullopt;
    }
    SAS_UPGRADE_Identity_t identity{};
    identity.m_wHardwareVersion = *hardware;
    identity.m_wVariant = *variant;
    identity.m_wManufacturerId = *manufacturer;
    // The text must reach 22 characters to hold a sub-variant. With the flag set but only 18 to 21
    // characters, the identity is still returned, with sub-variant 0.
    const bool hasSubVariant = answer.substr(4 * kGroupWidth, kFlagWidth) == kSubVariantFlag &&
                               answer.size() >= kGroupsEnd + kGroupWidth;
    if (hasSubVariant) {
        const std::optional<uint16_t> subVariant = hexGroup(answer, kGroupsEnd);
        if (!subVariant) {
            return std::nullopt;
        }
        identity.m_wSubVariant = *subVariant;
    }
    return identity;
}

// The second field as the stick information reads it, so that the number
// belongs to the version text the user interface shows.
uint16_t readSequenceNumber(const uint8_t *text, uint32_t length) {
    dongle_info info;
    stickinfo::parseDongleInfo(text, length, &info);
    const std::string_view version(info.m_acField[1]);
    const size_t dash = version.rfind('-');
    if (dash == std::string_view::npos) {
        return 0;
    }
    // "A-1.2-045" gives 45 and "A-12345" gives 123. A dash at the very end leaves an empty text,
    // which reads as 0.
    return leadingNumber(version.substr(dash + 1), kSequenceDigits);
}

SAS_UPGRADE_Identity_t readImageParameters(const uint8_t *text, uint32_t length) {
    std::string_view rest(reinterpret_cast<const char *>(text), text != nullptr ? length : 0);
    uint16_t numbers[kImageFields] = {};
    for (int field = 0; field < kImageFields && !rest.empty(); ++field) {
        const size_t separator = rest.find('#');
        // An absent separator makes substr take the whole rest, and rest.size() as digit limit
        // means no limit. "12#3##7" yields 12, 3, 0, 7 and 0: an empty field reads as 0 but still
        // takes its place.
        numbers[field] = leadingNumber(rest.substr(0, separator), rest.size());
        rest.remove_prefix(separator == std::string_view::npos ? rest.size() : separator + 1);
    }
    SAS_UPGRADE_Identity_t image{};
    image.m_wManufacturerId = numbers[0];
    image.m_wHardwareVersion = numbers[1];
    image.m_wVariant = numbers[2];
    image.m_wSubVariant = numbers[3];
    image.m_wSequenceNumber = numbers[4];
    return image;
}

bool describesImage(const SAS_UPGRADE_Identity_t &image) {
    return image.m_wHardwareVersion != 0 && image.m_wHardwareVersion != kNoValue;
}

bool sameModel(const SAS_UPGRADE_Identity_t &a, const SAS_UPGRADE_Identity_t &b) {
    // The sub-variant and the sequence number are left out. The caller compares the sub-variant
    // itself where it matters.
    return a.m_wManufacturerId == b.m_wManufacturerId &&
           a.m_wHardwareVersion == b.m_wHardwareVersion && a.m_wVariant == b.m_wVariant;
}

} // namespace tavello::upgrade

extern "C" int SAS_UPGRADE_IsNewer(const SAS_UPGRADE_Identity_t *stick,
                                   const SAS_UPGRADE_Identity_t *image) {
    using namespace tavello::upgrade;
    if (stick == nullptr || image == nullptr || !sameModel(*stick, *image) ||
        !validSequence(stick->m_wSequenceNumber) || !validSequence(image->m_wSequenceNumber)) {
        return 0;
    }
    const uint32_t from = stick->m_wSequenceNumber;
    const uint32_t to = image->m_wSequenceNumber;
    // A smaller image number is taken as having wrapped around. From 65534 to 1 is 1 + 65535 -
    // 65534 = 2 ahead and counts as newer, while from 50 to 49 is 65534 ahead and does not.
    const uint32_t ahead = to >= from ? to - from : to + kSequenceModulus - from;
    // Equal numbers are 0 ahead and not newer. From 100, the numbers 101 to 199 are accepted and
    // 200 is not.
    return ahead >= 1 && ahead <= kMostSequencesAhead ? 1 : 0;
}
