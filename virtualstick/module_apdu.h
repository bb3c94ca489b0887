// The module's side of the APDU coding (tag, EN 50221 length field, body)
// and the resources and tags its scripts use. Kept apart from the host's
// coder so that each checks the other.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_APDU_H
#define TAVELLO_VIRTUALSTICK_MODULE_APDU_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavello::vstick {

namespace resource {
inline constexpr uint32_t kResourceManager = 0x00010041;
inline constexpr uint32_t kApplicationInfo = 0x00020041;
inline constexpr uint32_t kCaSupport = 0x00030041;
inline constexpr uint32_t kHostControl = 0x00200041;
inline constexpr uint32_t kDateTime = 0x00240041;
inline constexpr uint32_t kMmi = 0x00400041;
inline constexpr uint32_t kSas = 0x00961001;
} // namespace resource

namespace tag {
inline constexpr uint32_t kProfileEnq = 0x9F8010;
inline constexpr uint32_t kProfileReply = 0x9F8011;
inline constexpr uint32_t kProfileChanged = 0x9F8012;
inline constexpr uint32_t kApplicationInfoEnq = 0x9F8020;
inline constexpr uint32_t kApplicationInfo = 0x9F8021;
inline constexpr uint32_t kEnterMenu = 0x9F8022;
inline constexpr uint32_t kCaInfoEnq = 0x9F8030;
inline constexpr uint32_t kCaInfo = 0x9F8031;
inline constexpr uint32_t kCaPmt = 0x9F8032;
inline constexpr uint32_t kTune = 0x9F8400;
inline constexpr uint32_t kDateTimeEnq = 0x9F8440;
inline constexpr uint32_t kDateTime = 0x9F8441;
inline constexpr uint32_t kDisplayControl = 0x9F8801;
inline constexpr uint32_t kDisplayReply = 0x9F8802;
inline constexpr uint32_t kTextLast = 0x9F8803;
inline constexpr uint32_t kEnq = 0x9F8807;
inline constexpr uint32_t kAnsw = 0x9F8808;
inline constexpr uint32_t kMenuLast = 0x9F8809;
inline constexpr uint32_t kMenuAnsw = 0x9F880B;
inline constexpr uint32_t kListLast = 0x9F880C;
} // namespace tag

namespace apdu {

struct Apdu {
    uint32_t tag = 0;
    std::vector<uint8_t> body;
};

std::vector<uint8_t> encode(uint32_t tag, const std::vector<uint8_t> &body = {});
// Appends a 16-bit field, big-endian, as the bodies carry them.
void appendU16(std::vector<uint8_t> &out, uint16_t value);
// Every APDU of the bytes in order; nothing when a length runs past them.
std::optional<std::vector<Apdu>> decodeAll(const uint8_t *bytes, size_t length);

} // namespace apdu

} // namespace tavello::vstick

#endif
