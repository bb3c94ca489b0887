/*
 * Codes the module's messages on two layers and reads those of the host. The apdu half writes tag,
 * length and body and splits a buffer into APDUs; the spdu half writes session messages and
 * decodes the host's by matching them against a table of shapes. The halves meet in the
 * session_number SPDU: what encode returns can be wrapped by sessionNumber, and the apdu bytes
 * from decodeFromHost can go to decodeAll.
 */
#include "module_pdu_coding.h"

namespace tavello::vstick::apdu {

namespace {

constexpr size_t kTagBytes = 3;

void appendLength(std::vector<uint8_t> &out, size_t length) {
    // Also takes length 0, for which the loop below would give no digits.
    if (length < 0x80) {
        out.push_back(static_cast<uint8_t>(length));
        return;
    }
    std::vector<uint8_t> digits;
    for (size_t rest = length; rest != 0; rest >>= 8) {
        // The lowest byte comes off first, so inserting at the front leaves the digits big-endian:
        // 200 ends as 0x81 0xC8, 300 as 0x82 0x01 0x2C.
        digits.insert(digits.begin(), static_cast<uint8_t>(rest & 0xFF));
    }
    out.push_back(static_cast<uint8_t>(0x80 | digits.size()));
    out.insert(out.end(), digits.begin(), digits.end());
}

// The body length and the bytes of the field; nothing when it is cut short.
std::optional<std::pair<size_t, size_t>> readLength(const uint8_t *bytes, size_t available) {
    if (available == 0) {
        return std::nullopt;
    }
    if (bytes[0] < 0x80) {
        return std::make_pair(static_cast<size_t>(bytes[0]), size_t{1});
    }
    const size_t digits = bytes[0] & 0x7F;
    // At most four length bytes are taken, so the value fits in 32 bits; the second test keeps the
    // loop below inside the buffer.
    if (digits > sizeof(uint32_t) || digits + 1 > available) {
        return std::nullopt;
    }
    size_t length = 0;
    for (size_t i = 1; i <= digits; ++i) {
        length = (length << 8) | bytes[i];
    }
    // The count includes the leading byte: 0x82 0x01 0x2C gives length 300 and 3 bytes.
    return std::make_pair(length, digits + 1);
}

} // namespace

void appendU16(std::vector<uint8_t> &out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Only the low 24 bits of the tag are sent: 0x9F8021 becomes 0x9F 0x80 0x21.
std::vector<uint8_t> encode(uint32_t tag, const std::vector<uint8_t> &body) {
    std::vector<uint8_t> out = {static_cast<uint8_t>(tag >> 16), static_cast<uint8_t>(tag >> 8),
                                static_cast<uint8_t>(tag)};
    appendLength(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<std::vector<Apdu>> decodeAll(const uint8_t *bytes, size_t length) {
    std::vector<Apdu> apdus;
    size_t at = 0;
    // Each pass moves on by at least four bytes, tag and length field, so the loop ends even when
    // bodies are empty.
    while (at < length) {
        if (length - at < kTagBytes) {
            return std::nullopt;
        }
        const auto field = readLength(bytes + at + kTagBytes, length - at - kTagBytes);
        if (!field) {
            return std::nullopt;
        }
        const size_t bodyAt = at + kTagBytes + field->second;
        // Compared with what is left rather than as a sum, so a large length cannot overflow its
        // way past the test.
        if (field->first > length - bodyAt) {
            return std::nullopt;
        }
        Apdu apdu;
        apdu.tag = (uint32_t{bytes[at]} << 16) | (uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
        apdu.body.assign(bytes + bodyAt, bytes + bodyAt + field->first);
        apdus.push_back(std::move(apdu));
        at = bodyAt + field->first;
    }
    return apdus;
}

} // namespace tavello::vstick::apdu

// SPDUs as the module codes and reads them (EN 50221 session layer).
namespace tavello::vstick::spdu {

namespace {

void put16(std::vector<uint8_t> &out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void put32(std::vector<uint8_t> &out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value >> 16));
    put16(out, static_cast<uint16_t>(value));
}

uint16_t get16(const uint8_t *bytes) {
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint32_t get32(const uint8_t *bytes) {
    // Widened to unsigned 32 bits before the shift; as a promoted int, a high half from 0x8000 on
    // would run into the sign bit.
    return static_cast<uint32_t>(get16(bytes)) << 16 | get16(bytes + 2);
}

// Each SPDU from the host: its length field and its whole size (0: the
// session_number header, followed by the APDU).
struct Shape {
    Tag tag;
    uint8_t lengthField;
    size_t size;
};

// The size is the length field plus 2 for the tag and length bytes, except for session_number,
// whose length field leaves out the APDU. Tags that are not listed here are refused.
constexpr Shape kFromHost[] = {
    {kOpenSessionResponse, 7, 9}, {kSessionNumber, 2, 0},        {kCreateSession, 6, 8},
    {kCloseSessionRequest, 2, 4}, {kCloseSessionResponse, 3, 5},
};
constexpr size_t kSessionNumberHeader = 4;

// The result points into the static table, so it stays valid after the call.
const Shape *shapeOf(const uint8_t *bytes, size_t length) {
    if (bytes == nullptr || length < 2) {
        return nullptr;
    }
    for (const Shape &shape : kFromHost) {
        if (shape.tag == bytes[0] && shape.lengthField == bytes[1]) {
            const bool sized =
                shape.size == 0 ? length >= kSessionNumberHeader : length == shape.size;
            // Tag and length field have matched, so a wrong size ends the search; apart from
            // session_number the size must be exact, with no trailing bytes.
            return sized ? &shape : nullptr;
        }
    }
    return nullptr;
}

} // namespace

std::vector<uint8_t> openSessionRequest(uint32_t ressId) {
    std::vector<uint8_t> out = {kOpenSessionRequest, 4};
    put32(out, ressId);
    return out;
}

std::vector<uint8_t> sessionNumber(uint16_t ssnb, const std::vector<uint8_t> &apdu) {
    // The 2 covers ssnb only; the APDU follows without being counted.
    std::vector<uint8_t> out = {kSessionNumber, 2};
    put16(out, ssnb);
    out.insert(out.end(), apdu.begin(), apdu.end());
    return out;
}

std::vector<uint8_t> createSessionResponse(uint8_t status, uint32_t ressId, uint16_t ssnb) {
    // The 7 counts one byte of status, four of ressId and two of ssnb.
    std::vector<uint8_t> out = {kCreateSessionResponse, 7, status};
    put32(out, ressId);
    put16(out, ssnb);
    return out;
}

std::vector<uint8_t> closeSessionRequest(uint16_t ssnb) {
    std::vector<uint8_t> out = {kCloseSessionRequest, 2};
    put16(out, ssnb);
    return out;
}

std::vector<uint8_t> closeSessionResponse(uint8_t status, uint16_t ssnb) {
    std::vector<uint8_t> out = {kCloseSessionResponse, 3, status};
    put16(out, ssnb);
    return out;
}

std::optional<HostSpdu> decodeFromHost(const uint8_t *bytes, size_t length) {
    // Must come before the reads below: the matched shape guarantees that their fixed offsets lie
    // within the bytes.
    const Shape *shape = shapeOf(bytes, length);
    if (shape == nullptr) {
        return std::nullopt;
    }
    HostSpdu spdu;
    spdu.tag = shape->tag;
    switch (shape->tag) {
    case kOpenSessionResponse:
        spdu.status = bytes[2];
        spdu.ressId = get32(bytes + 3);
        spdu.ssnb = get16(bytes + 7);
        break;
    case kSessionNumber:
        spdu.ssnb = get16(bytes + 2);
        // A message of exactly four bytes leaves the apdu empty.
        spdu.apdu.assign(bytes + kSessionNumberHeader, bytes + length);
        break;
    case kCreateSession:
        spdu.ressId = get32(bytes + 2);
        spdu.ssnb = get16(bytes + 6);
        break;
    case kCloseSessionRequest:
        spdu.ssnb = get16(bytes + 2);
        break;
    case kCloseSessionResponse:
        spdu.status = bytes[2];
        spdu.ssnb = get16(bytes + 3);
        break;
    // Not reached with the present table, whose five tags each have a case. A new row needs its
    // own case, or only the tag would be filled in.
    default:
        break;
    }
    return spdu;
}

} // namespace tavello::vstick::spdu
