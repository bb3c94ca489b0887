// APDU coding for every resource: 24-bit tag, EN 50221 length field, body.
// EN 50221 clause 8.3 (APDU); the length field in clause 7, table 1.
#ifndef TAVELLO_CIRESOURCE_APDU_H
#define TAVELLO_CIRESOURCE_APDU_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define APDU_TAG_SIZE 3
#define APDU_MAX_LENGTH_BYTES 4

// Codes the APDU into a new buffer and posts it as APP_APDU to the proxy:
// 0, or -1 (traced) when the buffer cannot be had or the post fails.
int send_app_apdu_to_proxy(uint16_t ssnb, uint32_t tag, const uint8_t *body, uint32_t length);
// Splits an APDU of held bytes: fills tag and length and returns the body.
// Null for a null argument, a malformed length field (0x80), or when the
// length field runs past the held bytes or has more than 4 length bytes. The caller checks the body
// length against what it holds.
const uint8_t *decode_apdu(const uint8_t *apdu, uint32_t held, uint32_t *tag, uint32_t *length);
// Writes the length field when out is not null; the bytes it takes (1-5).
uint32_t apdu_encode_length_field(uint8_t *out, uint32_t length);
// Decodes a length field from available bytes; the bytes the field takes
// (the number available, with length 0, when the field runs past them;
// 0, with length 0, for no bytes or the malformed field 0x80).
uint32_t apdu_decode_length_field(const uint8_t *bytes, uint32_t available, uint32_t *length);

#ifdef __cplusplus
}
#endif

#endif
