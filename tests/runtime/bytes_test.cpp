// Big-endian accessors.
#include "runtime/sm_bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The three values lie back to back at offsets 0, 2 and 5, so a write of the wrong width would
// spoil the expected bytes.
TEST(BigEndianBytes, WriteAndReadMostSignificantByteFirst) {
    std::array<uint8_t, 9> buf{};
    SM_WriteU16BE(buf.data(), 0x1234);
    SM_WriteU24BE(buf.data() + 2, 0xABCDEF);
    SM_WriteU32BE(buf.data() + 5, 0xFEDCBA98);
    EXPECT_EQ((std::array<uint8_t, 9>{0x12, 0x34, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98}), buf);
    EXPECT_EQ(0x1234, SM_ReadU16BE(buf.data()));
    EXPECT_EQ(0xABCDEFu, SM_ReadU24BE(buf.data() + 2));
    EXPECT_EQ(0xFEDCBA98u, SM_ReadU32BE(buf.data() + 5));
    // A null buffer must be tolerated; returning without a crash is the check.
    SM_WriteU32BE(nullptr, 1);
}

} // namespace
