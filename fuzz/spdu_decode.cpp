// Fuzz target for the session layer's SPDU decoder: whatever it accepts
// must lie within the input and code back to exactly the same bytes where
// the host codes that tag.
#include "session.h"

#include "runtime/sm_trace.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool hostCodes(uint8_t tag) {
    return tag == dutag_session_number || tag == dutag_open_session_response ||
           tag == dutag_close_session_request || tag == dutag_close_session_response;
}

void checkRecoding(const xpdu_t &fields, const uint8_t *data, size_t size) {
    if (!hostCodes(fields.tag)) {
        return;
    }
    require(SESS_CodedLength(fields.tag, &fields) == size);
    std::vector<uint8_t> coded(size);
    require(SESS_Code(fields.tag, fields.ssnb, &fields, coded.data()) == size);
    require(std::memcmp(coded.data(), data, size) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = [] {
        sm_trace_set_level(TRACE_MOD_SESS, 0);
        return true;
    }();
    (void)quiet;
    if (size > SESS_MAX_SPDU_LENGTH) {
        return 0;
    }
    // A copy of exactly the input, so that any read past it is caught.
    std::vector<uint8_t> spdu(data, data + size);
    xpdu_t fields;
    const uint32_t decoded = SESS_Decode(spdu.data(), static_cast<uint32_t>(size), &fields);
    if (decoded == 0) {
        return 0;
    }
    require(decoded == size);
    require(fields.tag == spdu[0]);
    if (fields.tag == dutag_session_number) {
        require(fields.apdu == spdu.data() + SESS_SESSION_NUMBER_HEADER);
        require(fields.apduLength == size - SESS_SESSION_NUMBER_HEADER);
    }
    checkRecoding(fields, spdu.data(), size);
    return 0;
}
