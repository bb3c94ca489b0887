/*
 * Builds a fuzz input in memory, front to back: one of the two header functions starts it, then
 * packets are appended, and WriteInput stores the bytes as they are. All 16-bit fields go through
 * AppendU16, which keeps their byte order the same.
 */
#include "fuzz_input.h"

#include "runtime/sm_bytes.h"

#include <fstream>

namespace tavello::fuzz {
namespace {

constexpr uint16_t kFirstPage = 100;

} // namespace

void AppendU16(Input &input, uint16_t value) {
    size_t at = input.size();
    input.resize(at + 2);
    SM_WriteU16BE(&input[at], value);
}

Input DvbsubInput(uint16_t compositionPage, uint16_t ancillaryPage) {
    Input input;
    AppendU16(input, compositionPage);
    AppendU16(input, ancillaryPage);
    return input;
}

Input TeletextInput(TeletextMode mode, uint16_t page) {
    Input input{static_cast<uint8_t>(mode)};
    // Pages are stored relative to 100, so 100 becomes 0 and 899 becomes 799; anything below 100
    // also becomes 0 instead of wrapping round.
    AppendU16(input, static_cast<uint16_t>(page < kFirstPage ? 0 : page - kFirstPage));
    return input;
}

bool AppendPacket(Input &input, const uint8_t *packet, size_t size) {
    if (size > kMaxFramedPacket) {
        return false;
    }
    AppendU16(input, static_cast<uint16_t>(size));
    input.insert(input.end(), packet, packet + size);
    return true;
}

bool WriteInput(const std::string &path, const Input &input) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(input.data()),
              static_cast<std::streamsize>(input.size()));
    return static_cast<bool>(out);
}

} // namespace tavello::fuzz
