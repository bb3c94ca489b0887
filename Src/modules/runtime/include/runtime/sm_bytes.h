// Big-endian accessors used by every message coder.
#ifndef TAVELLO_RUNTIME_SM_BYTES_H
#define TAVELLO_RUNTIME_SM_BYTES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void SM_WriteU16BE(uint8_t *buf, uint16_t value);
uint16_t SM_ReadU16BE(const uint8_t *buf);
void SM_WriteU24BE(uint8_t *buf, uint32_t value);
uint32_t SM_ReadU24BE(const uint8_t *buf);
void SM_WriteU32BE(uint8_t *buf, uint32_t value); // null buffer ignored
uint32_t SM_ReadU32BE(const uint8_t *buf);

#ifdef __cplusplus
}
#endif

#endif
