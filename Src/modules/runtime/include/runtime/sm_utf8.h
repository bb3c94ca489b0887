// UTF-8 decoding and conversion to UTF-16LE.
#ifndef TAVELLO_RUNTIME_SM_UTF8_H
#define TAVELLO_RUNTIME_SM_UTF8_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Sequence length announced by a lead byte: 1-4, or -1 when malformed.
int SM_Utf8SeqLen(uint8_t lead);
// Decodes one sequence into *codePoint; its length, or 0 when malformed.
int SM_Utf8DecodeChar(const uint8_t *text, uint32_t *codePoint);
// Converts zero-terminated UTF-8 into UTF-16LE; writes no terminator.
// Bytes written, or 0 when the output would overflow or the text is malformed.
int SM_Utf8ToUtf16(const char *text, uint8_t *out, uint32_t outSize);

#ifdef __cplusplus
}
#endif

#endif
