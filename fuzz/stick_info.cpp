// Fuzz target for the stick's answer texts: device information and
// customisation data are read only inside the text, and every field of the
// records stays terminated inside its slot.
#include "stick_info_parse.h"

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

template <size_t Fields, size_t Size> void checkTerminated(const char (&fields)[Fields][Size]) {
    for (const auto &field : fields) {
        require(std::memchr(field, '\0', Size) != nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0x10000) {
        return 0;
    }
    const std::vector<uint8_t> text(data, data + size);
    const auto length = static_cast<uint32_t>(size);
    dongle_info info;
    tavello::stickinfo::parseDongleInfo(text.data(), length, &info);
    // Fields 0-3 are texts; field 4 holds the 11-character serial or nothing.
    for (int field = 0; field < DONGLE_INFO_FIELDS - 1; ++field) {
        require(std::memchr(info.m_acField[field], '\0', DONGLE_INFO_FIELD_SIZE) != nullptr);
    }
    const size_t serial = strnlen(info.m_acField[4], DONGLE_INFO_FIELD_SIZE);
    require(serial == 0 || serial == CDSN_LENGTH);
    customise_info_t record;
    tavello::stickinfo::parseCustomiseInfo(text.data(), length, &record);
    checkTerminated(record.m_acField);
    return 0;
}
