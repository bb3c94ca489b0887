// The MPEG-2 systems CRC-32 against a bit-by-bit reference, for every
// length around the eight-byte steps and every start alignment.
#include "mpegts/section.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The register starts at all ones, takes the bits of each byte from the most significant down and
// is returned without a final inversion, so a length of 0 gives 0xFFFFFFFF.
uint32_t BitwiseCrc(const uint8_t *data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        // Widened before the shift: a byte of 0x80 or more, promoted to a signed int, would not
        // fit once moved up 24 bits.
        crc ^= uint32_t{data[i]} << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

TEST(Crc32, KnownValueAndEmptyInput) {
    const char check[] = "123456789";
    // The length of 9 leaves out the array's terminating zero.
    EXPECT_EQ(Demux_Crc32(reinterpret_cast<const uint8_t *>(check), 9), 0x0376E6E7u);
    EXPECT_EQ(Demux_Crc32(nullptr, 0), 0xFFFFFFFFu);
}

TEST(Crc32, MatchesTheBitwiseReferenceAtEveryLengthAndAlignment) {
    std::mt19937 random(108);
    // The 16 spare bytes cover the shifted starts: 4096 bytes from offset 7 end at 4103 of 4112.
    std::vector<uint8_t> bytes(4096 + 16);
    for (uint8_t &byte : bytes) {
        byte = static_cast<uint8_t>(random());
    }
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t length : {0, 1, 3, 7, 8, 9, 15, 16, 17, 63, 64, 183, 188, 1021, 4096}) {
            EXPECT_EQ(Demux_Crc32(bytes.data() + offset, static_cast<uint32_t>(length)),
                      BitwiseCrc(bytes.data() + offset, length))
                << "offset " << offset << " length " << length;
        }
    }
}

// A section with its CRC appended checks to 0, as the demultiplexer tests.
TEST(Crc32, ASectionWithItsCrcChecksToZero) {
    std::vector<uint8_t> section = {0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1,
                                    0x00, 0x00, 0x00, 0x01, 0xE1, 0x00};
    const uint32_t crc = Demux_Crc32(section.data(), static_cast<uint32_t>(section.size()));
    // Top byte first, the order in which the register takes its input, so each appended byte
    // cancels the register's top byte and four of them leave 0.
    for (int shift = 24; shift >= 0; shift -= 8) {
        section.push_back(static_cast<uint8_t>(crc >> shift));
    }
    EXPECT_EQ(Demux_Crc32(section.data(), static_cast<uint32_t>(section.size())), 0u);
}

} // namespace
