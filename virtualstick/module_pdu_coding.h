// The module's side of the APDU coding (tag, EN 50221 length field, body),
// the resources and tags its scripts use, and the module's side of the SPDU
// coding. Kept apart from the host's coders so that each checks the other.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_PDU_CODING_H
#define TAVELLO_VIRTUALSTICK_MODULE_PDU_CODING_H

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

// The module's side of the SPDU coding: what a CI module sends to the host
// and what it reads from it. Kept apart from the host's coder so that each
// checks the other.
namespace tavello::vstick::spdu {

enum Tag : uint8_t {
    kSessionNumber = 0x90,
    kOpenSessionRequest = 0x91,
    kOpenSessionResponse = 0x92,
    kCreateSession = 0x93,
    kCreateSessionResponse = 0x94,
    kCloseSessionRequest = 0x95,
    kCloseSessionResponse = 0x96,
};

std::vector<uint8_t> openSessionRequest(uint32_t ressId);
std::vector<uint8_t> sessionNumber(uint16_t ssnb, const std::vector<uint8_t> &apdu);
std::vector<uint8_t> createSessionResponse(uint8_t status, uint32_t ressId, uint16_t ssnb);
std::vector<uint8_t> closeSessionRequest(uint16_t ssnb);
std::vector<uint8_t> closeSessionResponse(uint8_t status, uint16_t ssnb);

// An SPDU from the host.
struct HostSpdu {
    Tag tag = kSessionNumber;
    uint8_t status = 0;
    uint32_t ressId = 0;
    uint16_t ssnb = 0;
    std::vector<uint8_t> apdu;
};

// open_session_response, session_number, create_session,
// close_session_request and close_session_response; nothing for anything
// else or a wrong length.
std::optional<HostSpdu> decodeFromHost(const uint8_t *bytes, size_t length);

} // namespace tavello::vstick::spdu

#endif
