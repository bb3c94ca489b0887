/*
 * Checks a message from the outside in, then reads its body into a ParseOutcome. CCAMsg_Parse
 * verifies size, destination, exact length and CRC, and passes the body to the decoder-control or
 * the attributed-display parser. A failed check yields a Dropped outcome. The only state that
 * outlasts a call is the caller's option block, which an options message changes and later
 * fingerprints copy.
 */
#include "ccamsg_parse.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstring>

namespace tavello::ccamsg {

namespace {

constexpr uint16_t kReflectedPolynomial = 0xA001; // 0x8005 bit-reversed

constexpr uint8_t kDecoderControl = 1;
constexpr uint8_t kAttributedDisplay = 4;
constexpr uint32_t kHeaderSize = 2; // destination and 12-bit length
constexpr uint32_t kCrcSize = 2;
constexpr uint32_t kTracedBytes = 32;

constexpr uint32_t kDecoderControlBody = 2;
constexpr uint8_t kRecoveryMessage = 5;
constexpr uint8_t kRecoveryRescan = 2;

// Attributed display: type, duration (2), display bits, data length (2).
constexpr uint32_t kDisplayHeader = 6;
constexpr uint8_t kFingerprint = 2;
constexpr uint8_t kFingerprintOptions = 3;
// Moves fingerprint type 2 to 6 in the record, outside the types 0 to 5 that the message store
// sorts into forced and normal.
constexpr uint8_t kStoredTypeOffset = 4;
// Largest value of the six coverage bits; it scales to 100 percent.
constexpr uint8_t kMaxCoverage = 63;

// Fingerprint options: an entry whose first byte is 0 carries the option
// bytes 0-9 in its bytes 2-11; any other entry gives its step in byte 2.
constexpr uint32_t kOptionEntrySize = 12;
constexpr uint32_t kOptionEntryPayload = 2;
constexpr uint32_t kOptionBytes = 10;
constexpr uint32_t kStepByte = 2;

const char kParser[] = "CCAMsg_Parse";

void invalidLength(uint32_t msgLength, uint32_t length) {
    sm_trace_l4(TRACE_MOD_CAMSG, "%s invalid length. wMsgLength:%d, dwLen:%d\n", kParser,
                static_cast<int>(msgLength), static_cast<int>(length));
}

// Both codes sit in the upper half of their bytes, so a body starting 0x50 0x20 asks for a rescan.
// The outcome leaves recordCrc false, so the CRC of such a message is not meant for the CRC list.
ParseOutcome CCAMsg_DecConParse(const uint8_t *body, uint32_t bodyLength, uint32_t length) {
    ParseOutcome outcome;
    if (bodyLength < kDecoderControlBody) {
        invalidLength(bodyLength, length);
        return outcome;
    }
    const int messageType = body[0] >> 4;
    if (messageType != kRecoveryMessage) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s invalid msg Type:%d!\n", "CCAMsg_DecConParse",
                    messageType);
        return outcome;
    }
    const int recoveryType = body[1] >> 4;
    if (recoveryType != kRecoveryRescan) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s invalid recovery Type:%d!\n", "CCAMsg_DecConParse",
                    recoveryType);
        return outcome;
    }
    outcome.kind = ParseOutcome::Kind::ForceScan;
    return outcome;
}

// Walks the entries until one starts with 0. An entry 01 00 03 at offset 0 leads to offset 5, that
// is 2 plus the 3 in its byte 2. Data without a complete option entry leaves the block as it was.
void applyOptions(const uint8_t *data, uint32_t dataLength, OptionBlock &options) {
    uint32_t offset = 0;
    while (offset < dataLength) {
        const uint8_t *entry = data + offset;
        const uint32_t left = dataLength - offset;
        if (entry[0] == 0) {
            // A truncated entry is ignored whole, so the block never ends up half old and half
            // new.
            if (left >= kOptionEntrySize) {
                std::copy(entry + kOptionEntryPayload, entry + kOptionEntryPayload + kOptionBytes,
                          options.begin());
            }
            return;
        }
        // Byte 2 would lie beyond the data, so there is no step to read.
        if (left <= kStepByte) {
            return;
        }
        // The step is at least 2, even when byte 2 is 0, so the loop ends. An offset past the end
        // stops it before anything is read.
        offset += kStepByte + entry[kStepByte];
    }
}

// Reads bytes 0 to 4 of the body, so the caller must have checked the display header first. The
// message bytes and the option block are added by the caller.
void fillRecord(const uint8_t *body, uint16_t dataLength, uint16_t crc, CaMsgInfo_t &record) {
    const uint8_t display = body[3];
    record.m_MotionType = 1;
    record.m_bStatus = CCAMSG_STATUS_NEW;
    record.m_wMsgType = static_cast<uint32_t>(body[0] + kStoredTypeOffset);
    record.m_wDuration = SM_ReadU16BE(body + 1);
    record.m_bFlashing = display & 0x01;
    record.m_bBanner = (display >> 1) & 0x01;
    // The upper six bits become a percentage, rounded down: display 0x81 means flashing, no banner
    // and coverage 32, which gives 3200 / 63 = 50.
    record.m_bCoverage = static_cast<uint8_t>((display >> 2) * 100 / kMaxCoverage);
    record.m_bFingerPrintType = body[4] >> 7;
    record.m_wDataLen = dataLength;
    record.m_wCrcValue = crc;
}

void traceFingerprint(const CaMsgInfo_t &record) {
    sm_trace_l8(TRACE_MOD_CAMSG,
                "%s fingerprint: type %u, duration %u, length %u, crc 0x%04X, flashing %u, "
                "banner %u, coverage %u\n",
                "CCAMsg_ADMParse", record.m_wMsgType, record.m_wDuration, record.m_wDataLen,
                record.m_wCrcValue, record.m_bFlashing, record.m_bBanner, record.m_bCoverage);
}

ParseOutcome CCAMsg_ADMParse(const uint8_t *body, uint32_t bodyLength, uint32_t length,
                             uint16_t crc, OptionBlock &options) {
    ParseOutcome outcome;
    if (bodyLength < kDisplayHeader) {
        invalidLength(bodyLength, length);
        return outcome;
    }
    const uint8_t type = body[0];
    if (type != kFingerprint && type != kFingerprintOptions) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s unknown message type: 0x%x\r\n", "CCAMsg_ADMParse", type);
        return outcome;
    }
    // Byte 4 is shared: its top bit is the fingerprint type and its low half the upper length
    // bits. Bytes 0x81 0x2C give type 1 and length 300.
    const auto dataLength = static_cast<uint16_t>((body[4] & 0x0F) << 8 | body[5]);
    if (dataLength == 0 || dataLength > CCAMSG_MAX_DATA) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s length of message invalid!\n", "CCAMsg_ADMParse");
        return outcome;
    }
    // The subtraction cannot wrap because the body was found to hold the display header. Bytes
    // left over after the data are accepted.
    if (dataLength > bodyLength - kDisplayHeader) {
        invalidLength(bodyLength, length);
        return outcome;
    }
    const uint8_t *data = body + kDisplayHeader;
    // Set only after the length checks, and for both accepted types, so a malformed message does
    // not ask for its CRC to be recorded.
    outcome.recordCrc = true;
    outcome.crc = crc;
    if (type == kFingerprintOptions) {
        applyOptions(data, dataLength, options);
        outcome.kind = ParseOutcome::Kind::Options;
        return outcome;
    }
    fillRecord(body, dataLength, crc, outcome.record);
    std::memcpy(outcome.record.m_bMsgData, data, dataLength);
    // The record takes a copy of the options in force now; a later options message does not alter
    // it.
    std::copy(options.begin(), options.end(), outcome.record.m_stFpOption);
    traceFingerprint(outcome.record);
    outcome.kind = ParseOutcome::Kind::Fingerprint;
    return outcome;
}

} // namespace

OptionBlock defaultOptionBlock() {
    return {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
}

ParseOutcome CCAMsg_Parse(const uint8_t *message, uint32_t length, OptionBlock &options) {
    if (message == nullptr) {
        return ParseOutcome{};
    }
    sm_trace_hexdump(TRACE_MOD_CAMSG, 4, message, std::min(length, kTracedBytes),
                     "[CCAMsg_Parse]:");
    // Guarantees the two header bytes read next and leaves room for the CRC.
    if (length < kHeaderSize + kCrcSize) {
        invalidLength(0, length);
        return ParseOutcome{};
    }
    const int destination = message[0] >> 4;
    const uint32_t msgLength = static_cast<uint32_t>(message[0] & 0x0F) << 8 | message[1];
    // Tested before length and CRC, so a message for another destination is traced as such and not
    // as damaged.
    if (destination != kDecoderControl && destination != kAttributedDisplay) {
        sm_trace_l4(TRACE_MOD_CAMSG, "not proc msgType:%d in Player Side.\n", destination);
        return ParseOutcome{};
    }
    // The size must match exactly. A header 0x40 0x0A means destination 4 and a body of 10 bytes,
    // so length must be 14 and the CRC starts at byte 12.
    if (length != msgLength + kHeaderSize + kCrcSize) {
        invalidLength(msgLength, length);
        return ParseOutcome{};
    }
    const uint16_t crc = SM_ReadU16BE(message + kHeaderSize + msgLength);
    // The CRC covers the header as well as the body, and follows them with its high byte first.
    if (crc16Arc(message, kHeaderSize + msgLength) != crc) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s CRC Fail\n", kParser);
        return ParseOutcome{};
    }
    const uint8_t *body = message + kHeaderSize;
    if (destination == kDecoderControl) {
        return CCAMsg_DecConParse(body, msgLength, length);
    }
    return CCAMsg_ADMParse(body, msgLength, length, crc, options);
}

uint16_t crc16Arc(const uint8_t *bytes, size_t length) {
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ kReflectedPolynomial)
                                 : static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}

} // namespace tavello::ccamsg
