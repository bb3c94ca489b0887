// MPEG-2 systems CRC-32 of PSI/SI sections.
#ifndef TAVELLO_STICK_DEMUX_CRC32_H
#define TAVELLO_STICK_DEMUX_CRC32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Polynomial 0x04C11DB7, most significant bit first, initial value
// 0xFFFFFFFF, no final inversion. A section with a valid CRC gives 0.
uint32_t Demux_Crc32(const uint8_t *data, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
