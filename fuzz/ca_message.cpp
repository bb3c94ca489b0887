// Fuzz target for the conditional-access message parser: whatever the
// bytes, it reads only inside them, and a record it fills is consistent
// (length within 1-512, text zero after its length, the option block in
// force).
#include "ccamsg_parse.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using tavello::ccamsg::CCAMsg_Parse;
using tavello::ccamsg::defaultOptionBlock;
using tavello::ccamsg::OptionBlock;
using Kind = tavello::ccamsg::ParseOutcome::Kind;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkFingerprint(const CaMsgInfo_t &record, const OptionBlock &options) {
    require(record.m_wDataLen >= 1 && record.m_wDataLen <= CCAMSG_MAX_DATA);
    for (uint32_t i = record.m_wDataLen; i < CCAMSG_MAX_DATA; ++i) {
        require(record.m_bMsgData[i] == 0);
    }
    require(record.m_wMsgType == CCAMSG_TYPE_FINGERPRINT);
    require(record.m_bCoverage <= 100);
    for (size_t i = 0; i < options.size(); ++i) {
        require(record.m_stFpOption[i] == options[i]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0x10000) {
        return 0;
    }
    // A copy of exactly the input, so that any read past it is caught.
    const std::vector<uint8_t> message(data, data + size);
    OptionBlock options = defaultOptionBlock();
    const auto outcome = CCAMsg_Parse(message.data(), static_cast<uint32_t>(size), options);
    require(options[CCAMSG_FP_OPTION_SIZE - 1] == 0);
    if (outcome.kind == Kind::Fingerprint) {
        checkFingerprint(outcome.record, options);
    }
    if (outcome.kind == Kind::Dropped || outcome.kind == Kind::ForceScan) {
        require(!outcome.recordCrc);
    }
    return 0;
}
