// Conditional-access messages as the module sends them through the stick:
// destination and 12-bit length, body, CRC-16/ARC.
#ifndef TAVELLO_TEST_SUPPORT_CA_MESSAGE_BUILDER_H
#define TAVELLO_TEST_SUPPORT_CA_MESSAGE_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::test {

using CaBytes = std::vector<uint8_t>;

inline constexpr uint8_t kDecoderControl = 1;
inline constexpr uint8_t kAttributedDisplay = 4;
inline constexpr uint8_t kFingerprintMessage = 2;
inline constexpr uint8_t kFingerprintOptionsMessage = 3;

// Header, body and CRC.
CaBytes caMessage(uint8_t destination, const CaBytes &body);
// Attributed-display body: type, duration, display bits (flashing bit 0,
// banner bit 1, coverage bits 7-2), fingerprint type bit, data length, data.
CaBytes displayBody(uint8_t type, uint16_t duration, uint8_t display, bool fingerprintType,
                    const CaBytes &data);
CaBytes fingerprint(const std::string &text, uint16_t duration = 10);
// An options entry that sets the option bytes 0-9.
CaBytes optionsEntry(const CaBytes &options);
CaBytes rescanRequest(uint8_t recoveryType = 2);

} // namespace tavello::test

#endif
