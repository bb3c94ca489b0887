// Coding and decoding of the SPDUs that the host exchanges with the module.
#include "session.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

#include <cstring>

namespace {

// What the host accepts from the module: tag, length field and total size
// (0: at least the header, the APDU is the rest).
struct SpduShape {
    uint8_t tag;
    // Compared with the second byte of the SPDU. It counts the bytes after tag and length, except
    // for session_number, where it is 2 for the number alone and leaves the APDU out.
    uint8_t lengthField;
    uint32_t size;
};

// A size that is not 0 equals lengthField + 2, for the tag and length bytes: close_session_request
// has 2 and 4. create_session has no row, so SESS_Decode refuses it.
const SpduShape kDecodable[] = {
    {dutag_session_number, 2, 0},        {dutag_open_session_request, 4, 6},
    {dutag_open_session_response, 7, 9}, {dutag_create_session_response, 7, 9},
    {dutag_close_session_request, 2, 4}, {dutag_close_session_response, 3, 5},
};

const SpduShape *findShape(uint8_t tag) {
    for (const SpduShape &shape : kDecodable) {
        if (shape.tag == tag) {
            return &shape;
        }
    }
    return nullptr;
}

// Reads spdu[1], so the caller must have checked that two bytes are there. A fixed size must match
// exactly: a close_session_request of 5 bytes is refused, while a session_number of 4 bytes passes
// with an empty APDU.
bool hasShape(const SpduShape &shape, const uint8_t *spdu, uint32_t length) {
    if (spdu[1] != shape.lengthField) {
        return false;
    }
    return shape.size != 0 ? length == shape.size : length >= SESS_SESSION_NUMBER_HEADER;
}

// Does no length checks of its own and relies on hasShape having proved the size. Fields that a
// tag does not carry keep the zero from the memset in SESS_Decode.
void decodeFields(const uint8_t *spdu, uint32_t length, xpdu_t *out) {
    switch (out->tag) {
    case dutag_session_number:
        out->ssnb = SM_ReadU16BE(spdu + 2);
        // The APDU is not copied: out->apdu points into the SPDU buffer and is valid only as long
        // as that buffer. An SPDU of 10 bytes gives an apduLength of 6.
        out->apdu = spdu + SESS_SESSION_NUMBER_HEADER;
        out->apduLength = length - SESS_SESSION_NUMBER_HEADER;
        break;
    case dutag_open_session_request:
        out->ressId = SM_ReadU32BE(spdu + 2);
        break;
    case dutag_open_session_response:
    case dutag_create_session_response:
        out->status = spdu[2];
        out->ressId = SM_ReadU32BE(spdu + 3);
        out->ssnb = SM_ReadU16BE(spdu + 7);
        break;
    case dutag_close_session_request:
        out->ssnb = SM_ReadU16BE(spdu + 2);
        break;
    case dutag_close_session_response:
        out->status = spdu[2];
        out->ssnb = SM_ReadU16BE(spdu + 3);
        break;
    default:
        break;
    }
}

} // namespace

// Must stay in step with the switch in SESS_Code, which fills exactly this many bytes. The 9 of
// open_session_response is tag, length, status, four bytes of ressId and two of ssnb.
extern "C" uint32_t SESS_CodedLength(uint8_t tag, const xpdu_t *fields) {
    switch (tag) {
    case dutag_session_number:
        return SESS_SESSION_NUMBER_HEADER + fields->apduLength;
    case dutag_open_session_response:
        return 9;
    case dutag_create_session:
        return 8;
    case dutag_close_session_request:
        return 4;
    case dutag_close_session_response:
        return 5;
    default:
        return 0;
    }
}

// The session number comes from the ssnb argument; the tag and ssnb inside fields are not read.
// Nothing is written to buffer when the result is 0.
extern "C" uint32_t SESS_Code(uint8_t tag, uint16_t ssnb, const xpdu_t *fields, uint8_t *buffer) {
    const uint32_t length = SESS_CodedLength(tag, fields);
    if (length == 0) {
        if (tag == dutag_open_session_request) {
            sm_trace_l4(TRACE_MOD_SESS,
                        "SESS_Code() - dutag_open_session_request is only for module\r\n");
        } else {
            sm_trace_l4(TRACE_MOD_SESS, "SESS_Code() - Unknown Tag 0x%x\r\n", tag);
        }
        return 0;
    }
    buffer[0] = tag;
    // The APDU of a session_number follows its header and is not counted.
    buffer[1] = tag == dutag_session_number ? 2 : (uint8_t)(length - 2);
    switch (tag) {
    case dutag_session_number:
        SM_WriteU16BE(buffer + 2, ssnb);
        // With an empty APDU the pointer may be null, and memcpy must not get a null pointer even
        // for zero bytes.
        if (fields->apduLength > 0) {
            std::memcpy(buffer + SESS_SESSION_NUMBER_HEADER, fields->apdu, fields->apduLength);
        }
        break;
    case dutag_open_session_response:
        buffer[2] = fields->status;
        SM_WriteU32BE(buffer + 3, fields->ressId);
        SM_WriteU16BE(buffer + 7, ssnb);
        break;
    case dutag_create_session:
        SM_WriteU32BE(buffer + 2, fields->ressId);
        SM_WriteU16BE(buffer + 6, ssnb);
        break;
    case dutag_close_session_request:
        SM_WriteU16BE(buffer + 2, ssnb);
        break;
    case dutag_close_session_response:
        buffer[2] = fields->status;
        SM_WriteU16BE(buffer + 3, ssnb);
        break;
    default:
        break;
    }
    return length;
}

extern "C" uint32_t SESS_Decode(const uint8_t *spdu, uint32_t length, xpdu_t *out) {
    // Cleared before any check, so after a decode error the caller finds tag 0 and no stale
    // fields.
    std::memset(out, 0, sizeof(*out));
    // Two bytes are needed before the tag and, in hasShape, the length field can be read.
    const SpduShape *shape = (spdu != nullptr && length >= 2) ? findShape(spdu[0]) : nullptr;
    if (shape == nullptr || !hasShape(*shape, spdu, length)) {
        sm_trace_l4(TRACE_MOD_SESS, "SESS_Decode() - invalid lengthField=%d\r\n",
                    (spdu != nullptr && length >= 2) ? spdu[1] : -1);
        return 0;
    }
    out->tag = shape->tag;
    decodeFields(spdu, length, out);
    return length;
}

extern "C" int SESS_SpduDecode(const xmsg *msg, xpdu_t *out) {
    if (msg->type != SPDU) {
        return 0;
    }
    const uint32_t length = msg->m_bd.spdu.length;
    // A decode error returns 0, which would equal the length of an empty SPDU; the second test
    // keeps that from counting as success.
    return SESS_Decode(msg->m_bd.spdu.pbSpdu, length, out) == length && length != 0 ? 1 : 0;
}
