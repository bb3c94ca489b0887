// Conditional-access support (0x00030041): learns which CA systems the
// module serves and sends it the CA PMT of the programme being played, so
// that it can descramble it. Session messages run on the task "rm";
// cas_send_program_pmt runs on the play task.
#ifndef TAVELLO_CIRESOURCE_CAS_RESOURCE_H
#define TAVELLO_CIRESOURCE_CAS_RESOURCE_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CAS_MAX_SESSIONS 8

// EN 50221 clause 8.4.3 (conditional access support resource).
#define APDU_TAG_CA_INFO_ENQ 0x9F8030u
#define APDU_TAG_CA_INFO 0x9F8031u
#define APDU_TAG_CA_PMT 0x9F8032u
#define APDU_TAG_CA_PMT_REPLY 0x9F8033u

// Frees the sessions; 0.
int cas_init(void);
// The proxy's handler for the resource's messages; 0.
int cas_on_message(xmsg *msg);
// Builds the CA PMT of a PMT section (table_id up to and including the
// CRC) and sends it on every session: list management 3 for a new
// programme, 5 for another PMT of the programme sent last. 0 when sent, -1
// otherwise (not built, or not posted to every session; the retained CA
// PMT then stays as it was).
int cas_send_program_pmt(const uint8_t *section, int length);
// Sends the retained CA PMT again, with list management 3, to every
// session; used when a module reports its CA systems. 0, or -1 when no CA
// PMT was sent yet.
int cas_info_arrived(void);
// Sends a CA PMT body on every session with the given list management:
// the whole body to modules that reported CA systems, the body without
// descriptors to the others. 0, or -1 for a missing body or when it could
// not be posted to every session (traced).
int cas_send_ca_pmt(uint8_t listManagement, uint8_t *body, int size);

#ifdef __cplusplus
}
#endif

#endif
