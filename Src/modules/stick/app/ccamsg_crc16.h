// CRC-16/ARC: polynomial 0x8005, reflected input and output, initial value
// 0, no final inversion ("123456789" gives 0xBB3D). The conditional-access
// messages carry it.
#ifndef TAVELLO_STICK_CCAMSG_CRC16_H
#define TAVELLO_STICK_CCAMSG_CRC16_H

#include <cstddef>
#include <cstdint>

namespace tavello::ccamsg {

uint16_t crc16Arc(const uint8_t *bytes, size_t length);

} // namespace tavello::ccamsg

#endif
