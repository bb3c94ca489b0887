// APDU coding shared by the resources.
#include "apdu.h"

#include "cistack/itc.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

#include <cstring>

namespace {

// Besides marking the long form, this is the first length that no longer fits the short one: 127
// is coded as the single byte 0x7F, 128 as 0x81 0x80.
constexpr uint8_t kLongFormFlag = 0x80;

// Bytes of a length field as its first byte announces them; 0 for the
// long form without length bytes (0x80), which EN 50221 does not allow.
uint32_t announcedFieldSize(uint8_t first) {
    if (first == kLongFormFlag) {
        return 0;
    }
    // The low seven bits count the length bytes that follow, so 0x82 gives 2 + 1 = 3. The result
    // can reach 128 (for 0xFF); the callers compare it with the bytes they hold.
    return first < kLongFormFlag ? 1 : (uint32_t)(first & 0x7F) + 1;
}

} // namespace

extern "C" uint32_t apdu_encode_length_field(uint8_t *out, uint32_t length) {
    // Counts only the bytes after the first; 0 stands for the short form.
    uint32_t lengthBytes = 0;
    if (length >= 0x1000000) {
        lengthBytes = 4;
    } else if (length >= 0x10000) {
        lengthBytes = 3;
    } else if (length >= 0x100) {
        lengthBytes = 2;
    } else if (length >= kLongFormFlag) {
        lengthBytes = 1;
    }
    if (out != nullptr) {
        if (lengthBytes == 0) {
            out[0] = (uint8_t)length;
        } else {
            out[0] = (uint8_t)(kLongFormFlag | lengthBytes);
            for (uint32_t i = 0; i < lengthBytes; ++i) {
                // Most significant byte first: 0x1234 becomes 0x82 0x12 0x34.
                out[1 + i] = (uint8_t)(length >> (8 * (lengthBytes - 1 - i)));
            }
        }
    }
    return lengthBytes + 1;
}

extern "C" uint32_t apdu_decode_length_field(const uint8_t *bytes, uint32_t available,
                                             uint32_t *length) {
    const uint32_t fieldSize =
        bytes == nullptr || available == 0 ? 0 : announcedFieldSize(bytes[0]);
    if (fieldSize == 0) {
        if (length != nullptr) {
            *length = 0;
        }
        return 0;
    }
    if (fieldSize == 1) {
        if (length != nullptr) {
            *length = bytes[0];
        }
        return 1;
    }
    if (available < fieldSize) {
        if (length != nullptr) {
            *length = 0;
        }
        return available;
    }
    if (length != nullptr) {
        uint32_t value = 0;
        for (uint32_t i = 1; i < fieldSize; ++i) {
            // The value has 32 bits; decode_apdu refuses fields with more than four length bytes
            // before it calls here.
            value = (value << 8) | bytes[i];
        }
        *length = value;
    }
    return fieldSize;
}

extern "C" const uint8_t *decode_apdu(const uint8_t *apdu, uint32_t held, uint32_t *tag,
                                      uint32_t *length) {
    if (apdu == nullptr || tag == nullptr || length == nullptr) {
        sm_trace_l4(TRACE_MOD_ITC, "decode_apdu() - invalid parameter\r\n");
        return nullptr;
    }
    // At least one byte must follow the tag, since its length field is read next.
    if (held <= APDU_TAG_SIZE) {
        return nullptr;
    }
    const uint32_t fieldSize = announcedFieldSize(apdu[APDU_TAG_SIZE]);
    // The test for 0 must come first, or fieldSize - 1 would wrap. With 5 bytes held and a first
    // length byte of 0x82, the field needs 3 bytes but only 2 remain, so the APDU is refused.
    if (fieldSize == 0 || fieldSize - 1 > APDU_MAX_LENGTH_BYTES ||
        fieldSize > held - APDU_TAG_SIZE) {
        return nullptr;
    }
    *tag = SM_ReadU24BE(apdu);
    apdu_decode_length_field(apdu + APDU_TAG_SIZE, fieldSize, length);
    return apdu + APDU_TAG_SIZE + fieldSize;
}

extern "C" int send_app_apdu_to_proxy(uint16_t ssnb, uint32_t tag, const uint8_t *body,
                                      uint32_t length) {
    // The null output only measures the field, so one allocation fits header and body.
    const uint32_t header = APDU_TAG_SIZE + apdu_encode_length_field(nullptr, length);
    // The comparison keeps header + length from wrapping in 32 bits; a length too large takes the
    // same path as a failed allocation.
    auto *apdu = length <= UINT32_MAX - header
                     ? static_cast<uint8_t *>(ITC_DynAlloc(header + length))
                     : nullptr;
    if (apdu == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "send_app_apdu_to_proxy() - mem alloc error");
        return -1;
    }
    SM_WriteU24BE(apdu, tag);
    apdu_encode_length_field(apdu + APDU_TAG_SIZE, length);
    if (length > 0) {
        // A length without a body sends that many zero bytes.
        if (body != nullptr) {
            std::memcpy(apdu + header, body, length);
        } else {
            std::memset(apdu + header, 0, length);
        }
    }
    xmsg msg{};
    msg.type = APP_APDU;
    // The proxy's task is named as both sender and receiver; proxy_state there passes the message
    // to onResourceApdu, which finds the session by ssnb alone.
    msg.sndrcver = ITC_SNDRCVER(RM_TASK, RM_TASK);
    msg.m_bd.m_app_apdu.tcid = 0;
    msg.m_bd.m_app_apdu.ssnb = ssnb;
    msg.m_bd.m_app_apdu.length = header + length;
    msg.m_bd.m_app_apdu.m_pbApdu = apdu;
    if (ITC_SendXmsg(&msg) != 1) {
        sm_trace_l4(TRACE_MOD_CI, "send_app_apdu_to_proxy() - post failed, ssnb %u tag 0x%06x\r\n",
                    ssnb, tag);
        // The buffer still belongs to this message when the post fails, so it is released here;
        // after a successful post the receiver releases it.
        FreeXmsg(&msg);
        return -1;
    }
    return 0;
}
