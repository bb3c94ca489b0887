// Session layer of the Common Interface host stack (EN 50221): the task
// "session" keeps one state machine per session and codes and decodes the
// session protocol data units (SPDUs).
#ifndef TAVELLO_CISTACK_SESSION_H
#define TAVELLO_CISTACK_SESSION_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SESS_MAX_SESSIONS 32
// Session numbers of routed sides follow the local ones.
#define SESS_ROUTED_SSNB_BASE 33
#define SESS_GUARD_TIMEOUT_MS 10000
// A session_number SPDU carries its length to the USB link in 16 bits.
#define SESS_MAX_SPDU_LENGTH 65535
#define SESS_SESSION_NUMBER_HEADER 4

enum {
    SESS_NOT_USED = 1,
    SESS_IDLE = 2,
    SESS_OPEN = 3,
    SESS_ACTIVE = 4,
    SESS_CREATION = 5,
    SESS_CLOSE = 6,
    SESS_RELEASE = 7,
    SESS_DELETION = 8,
};

// SPDU tags: EN 50221 clause 7.2.7 (coding of the session tags).
enum {
    dutag_session_number = 0x90,
    dutag_open_session_request = 0x91,
    dutag_open_session_response = 0x92,
    dutag_create_session = 0x93,
    dutag_create_session_response = 0x94,
    dutag_close_session_request = 0x95,
    dutag_close_session_response = 0x96,
};

typedef struct sess_entry_t {
    uint8_t state;
    uint8_t tcid;   // connection on which the module asked for the session
    uint16_t ssnb;  // index + 1
    uint8_t rtcid;  // routed side's connection, 0 when not routed
    uint16_t rssnb; // routed side's session number (index + 33), 0 when not routed
    uint16_t timerId;
    uint32_t ressId;
} sess_entry_t;

// The fields of one SPDU.
typedef struct xpdu_t {
    uint8_t tag;
    uint16_t ssnb;
    uint32_t ressId;
    uint8_t status;
    const uint8_t *apdu; // session_number: the APDU
    uint32_t apduLength;
} xpdu_t;

void session(void *arg);
int SESS_Init(void);
void SESS_State(xmsg *msg);
void SESS_Action(int ssnbIndex, xmsg *msg);

// Bytes the SPDU with these fields takes; 0 for a tag the host does not code.
uint32_t SESS_CodedLength(uint8_t tag, const xpdu_t *fields);
// Codes one SPDU into buffer (SESS_CodedLength bytes); its length, or 0 for a
// tag the host does not code.
uint32_t SESS_Code(uint8_t tag, uint16_t ssnb, const xpdu_t *fields, uint8_t *buffer);
// Decodes an SPDU; the decoded length, or 0 on a decode error.
uint32_t SESS_Decode(const uint8_t *spdu, uint32_t length, xpdu_t *out);
// Decodes the SPDU of an SPDU message; 1, or 0 for another message type or a
// decode error.
int SESS_SpduDecode(const xmsg *msg, xpdu_t *out);

int SESS_AllocSsnbIndex(uint8_t tcid);
void SESS_FreeSsnbIndex(int ssnbIndex);
int SESS_GetSsnbIndex(uint16_t ssnb);
uint16_t SESS_SetTimer(uint32_t timeoutMs);
void SESS_Kill_Timer(int ssnbIndex);

#ifdef __cplusplus
}

// Inside the task "session".
namespace tavello::cistack {

// The session table, shared by the task's dispatcher and its state machine.
// Only that task touches it.
sess_entry_t &sessionEntry(int ssnbIndex);
bool isInUse(const sess_entry_t &entry);
bool isRouted(const sess_entry_t &entry);
// Arms the entry's guard timer (replacing a running one).
void armGuardTimer(int ssnbIndex);

// What the session layer sends: SPDUs to the physical layer and session
// messages to the resource proxy.
// Codes the SPDU into a new buffer and sends it on tcid; false when no buffer
// was found (traced under the name of the caller) or the send failed.
bool sendSpdu(const char *caller, uint8_t tcid, uint8_t tag, uint16_t ssnb, const xpdu_t &fields);
bool sendOpenSessionResponse(const char *caller, uint8_t tcid, uint8_t status, uint32_t ressId,
                             uint16_t ssnb);
bool sendCloseSessionRequest(const char *caller, uint8_t tcid, uint16_t ssnb);
bool sendCloseSessionResponse(const char *caller, uint8_t tcid, uint8_t status, uint16_t ssnb);
// Sends the SPDU buffer of msg on tcid with ssnb written into it; the buffer
// leaves msg when it was sent.
bool forwardSpdu(xmsg &msg, uint8_t tcid, uint16_t ssnb);

// Posts a message to the proxy (sndrcver 0x45).
bool sendToProxy(xmsg &msg);
bool sendSessionEventToProxy(uint8_t type, uint16_t ssnb, uint8_t tcid);
bool sendConnectionToProxy(uint8_t type, uint8_t tcid);

} // namespace tavello::cistack
#endif

#endif
