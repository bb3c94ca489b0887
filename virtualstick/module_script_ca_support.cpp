/*
 * Answers the CA information enquiry and turns recorded CA PMT bodies into structures. The base
 * class keeps the raw APDUs; caPmts() decodes them afresh on each call, so handling an incoming CA
 * PMT needs no code in onApdu.
 */
#include "module_script_ca_support.h"

#include "runtime/sm_bytes.h"

namespace tavello::vstick {

namespace {

constexpr size_t kProgramHeaderBytes = 6;
constexpr size_t kStreamHeaderBytes = 5;

size_t length12(const uint8_t *bytes) {
    // The upper four bits are not part of the length: F0 05 gives 5.
    return SM_ReadU16BE(bytes) & 0x0FFF;
}

CaPmtLoop decodeLoop(const uint8_t *loop, size_t length) {
    CaPmtLoop decoded;
    // The loop length counts the command byte too, so length 1 gives a command id and no
    // descriptors.
    if (length > 0) {
        decoded.cmdId = loop[0];
        decoded.descriptors.assign(loop + 1, loop + length);
    }
    return decoded;
}

} // namespace

std::optional<CaPmtRecord> decodeCaPmt(const std::vector<uint8_t> &body) {
    if (body.size() < kProgramHeaderBytes) {
        return std::nullopt;
    }
    const uint8_t *bytes = body.data();
    CaPmtRecord record{bytes[0], SM_ReadU16BE(bytes + 1), bytes[3], {}, {}, body};
    // Start of the first stream, past the 6-byte header and the program loop.
    size_t at = kProgramHeaderBytes + length12(bytes + 4);
    if (at > body.size()) {
        return std::nullopt;
    }
    record.program = decodeLoop(bytes + kProgramHeaderBytes, at - kProgramHeaderBytes);
    while (at < body.size()) {
        if (body.size() - at < kStreamHeaderBytes) {
            return std::nullopt;
        }
        const size_t loopLength = length12(bytes + at + 3);
        // The check above leaves at least 5 bytes, so this subtraction cannot wrap. With a 12-byte
        // body and at = 6, a loop of 1 just fits and at becomes 12, ending the walk.
        if (loopLength > body.size() - at - kStreamHeaderBytes) {
            return std::nullopt;
        }
        record.streams.push_back({bytes[at],
                                  static_cast<uint16_t>(SM_ReadU16BE(bytes + at + 1) & 0x1FFF),
                                  decodeLoop(bytes + at + kStreamHeaderBytes, loopLength)});
        at += kStreamHeaderBytes + loopLength;
    }
    return record;
}

void CasScript::onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) {
    if (apdu.tag != tag::kCaInfoEnq) {
        return;
    }
    std::vector<uint8_t> body;
    if (!refuses()) {
        for (uint16_t caSystemId : caSystemIds_) {
            apdu::appendU16(body, caSystemId);
        }
    }
    send(sessions, ssnb, tag::kCaInfo, body);
}

std::vector<CaPmtRecord> CasScript::caPmts() const {
    std::vector<CaPmtRecord> records;
    for (const ReceivedApdu &caPmt : received(tag::kCaPmt)) {
        if (std::optional<CaPmtRecord> record = decodeCaPmt(caPmt.body)) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

} // namespace tavello::vstick
