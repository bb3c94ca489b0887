// Coding a CA PMT (EN 50221 clause 8.4.3.4) from a PMT section: the
// programme and its elementary streams, with only the CA (0x09) and
// scrambling (0x65) descriptors of each loop.
#ifndef TAVELLO_CIRESOURCE_CAS_CA_PMT_H
#define TAVELLO_CIRESOURCE_CAS_CA_PMT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// ca_pmt_list_management and ca_pmt_cmd_id values (EN 50221 clause 8.4.3.4).
#define CA_PMT_LIST_ONLY 3
#define CA_PMT_LIST_UPDATE 5
#define CA_PMT_CMD_OK_DESCRAMBLING 1

// Builds the CA PMT body of a PMT section into out; *outLength holds the
// capacity and receives the length. The section must hold at least 16
// bytes and its whole section_length, and every descriptor loop must end
// before its CRC. 0; -1 for missing arguments; -2 when the section is too
// short or a length runs past it; -3 when no working buffer could be had or
// the output is too small.
int cas_format_ca_pmt(uint8_t listManagement, uint8_t cmdId, const uint8_t *section, int length,
                      uint8_t *out, int *outLength);
// Copies the CA and scrambling descriptors of a descriptor loop, whole and in
// order, into out; *size holds the capacity and receives the bytes copied. A
// descriptor that does not fit or runs past the loop is skipped. -1 when
// the copies fill the capacity completely, else 0.
int cas_GetCaDescritorFromInfo(uint8_t *out, int *size, const uint8_t *loop, int loopLength);
// The CA PMT body without descriptors: the programme with an empty loop and
// each stream with an empty loop. out holds at least size bytes; 0, or -1
// for a body too short for its programme header.
int cas_capmt_body_remove_descriptor(const uint8_t *body, int size, uint8_t *out, int *outLength);

#ifdef __cplusplus
}
#endif

#endif
