/*
 * Builds test messages from the inside out: displayBody or a literal body supplies the payload,
 * and caMessage frames it with its header and trailing CRC. Multi-byte fields are written high
 * byte first, and lengths keep only their low 12 bits, so a body or data of 4096 bytes or more
 * would carry a wrong length.
 */
#include "ca_message_builder.h"

#include "ccamsg_parse.h"

namespace tavello::test {

CaBytes caMessage(uint8_t destination, const CaBytes &body) {
    const auto length = static_cast<uint16_t>(body.size());
    // Destination 4 with a 9-byte body gives 0x40 0x09.
    CaBytes message = {static_cast<uint8_t>(destination << 4 | (length >> 8 & 0x0F)),
                       static_cast<uint8_t>(length)};
    message.insert(message.end(), body.begin(), body.end());
    // The CRC covers the header too, so it is computed only once header and body are in place.
    const uint16_t crc = ccamsg::crc16Arc(message.data(), message.size());
    message.push_back(static_cast<uint8_t>(crc >> 8));
    message.push_back(static_cast<uint8_t>(crc));
    return message;
}

CaBytes displayBody(uint8_t type, uint16_t duration, uint8_t display, bool fingerprintType,
                    const CaBytes &data) {
    const auto length = static_cast<uint16_t>(data.size());
    CaBytes body = {type,
                    static_cast<uint8_t>(duration >> 8),
                    static_cast<uint8_t>(duration),
                    display,
                    static_cast<uint8_t>((fingerprintType ? 0x80 : 0) | (length >> 8 & 0x0F)),
                    static_cast<uint8_t>(length)};
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

CaBytes fingerprint(const std::string &text, uint16_t duration) {
    return caMessage(kAttributedDisplay, displayBody(kFingerprintMessage, duration, 0, false,
                                                     CaBytes(text.begin(), text.end())));
}

CaBytes optionsEntry(const CaBytes &options) {
    CaBytes entry = {0x00, 0x0A};
    entry.insert(entry.end(), options.begin(), options.end());
    return entry;
}

CaBytes rescanRequest(uint8_t recoveryType) {
    // The recovery type sits in the high nibble: 2 is sent as 0x20.
    return caMessage(kDecoderControl, {0x50, static_cast<uint8_t>(recoveryType << 4)});
}

} // namespace tavello::test
