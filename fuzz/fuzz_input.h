// Writes inputs in the layout the caption fuzz targets read: a few header
// bytes naming what to decode, then packets, each preceded by its length in
// 16 bits. Shared by the seed writer and the capture converter.
#ifndef TAVELLO_FUZZ_FUZZ_INPUT_H
#define TAVELLO_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavello::fuzz {

using Input = std::vector<uint8_t>;

// Longest packet a length prefix can carry.
constexpr size_t kMaxFramedPacket = 0xFFFF;

// The subtitle decoder's input: composition and ancillary page ids.
Input DvbsubInput(uint16_t compositionPage, uint16_t ancillaryPage);

// The teletext input: subtitle mode (magazine 1, page 00) or page mode with
// the page shown (100-899).
enum class TeletextMode : uint8_t { kPages = 0, kSubtitles = 1 };
Input TeletextInput(TeletextMode mode, uint16_t page);

// Appends a 16-bit value, most significant byte first.
void AppendU16(Input &input, uint16_t value);

// Appends the packet with its length prefix; false (nothing appended) when
// it is longer than a prefix can say.
bool AppendPacket(Input &input, const uint8_t *packet, size_t size);
inline bool AppendPacket(Input &input, const std::vector<uint8_t> &packet) {
    return AppendPacket(input, packet.data(), packet.size());
}

// Writes the input to a file; false when that fails.
bool WriteInput(const std::string &path, const Input &input);

} // namespace tavello::fuzz

#endif
