// Host control (0x00200041): the module asks the host to tune to a service.
// Only tune is served: its four identifiers go to the tune callback that the
// service lists register. Session messages run on the task "rm"; the APDUs
// are parsed on the resource's task "hc".
#ifndef TAVELLO_CIRESOURCE_HC_RESOURCE_H
#define TAVELLO_CIRESOURCE_HC_RESOURCE_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// EN 50221 clause 8.5.1 (host control resource).
#define APDU_TAG_TUNE 0x9F8400u
#define HC_TUNE_BODY_BYTES 8

// Commands of the task "hc".
enum {
    HC_CMD_APDU = 1, // data: a heap copy of one APDU
    HC_CMD_SESSION_CLOSED = 2,
};

// A message of the task "hc"; its queue is created with its size.
typedef struct HcTaskMsg_t {
    uint32_t m_u32Cmd;
    uint8_t m_u8Slotnb;
    uint16_t m_u16Ssnb;
    uint8_t *m_pbData;
    uint32_t m_u32Len;
} HcTaskMsg_t;

// Runs on the task "hc" with the host-control lock held: it must not call
// into the host-control resource.
typedef void (*HC_TuneCallback)(uint16_t networkId, uint16_t originalNetworkId, uint16_t tsId,
                                uint16_t serviceId);
// May be called before or after the resource starts; hc_init keeps it.
void hc_set_tune_callback(HC_TuneCallback callback);

// Once per process: creates the task "hc"; 0, or 1 when it has run before.
// Without the task (none could be created) tune requests are dropped.
int hc_init(void);
// The proxy's handler for the resource's messages; 0.
int hc_on_message(xmsg *msg);
// Posts a heap copy of the APDU to the task.
void HcAPDURecv(uint8_t slot, uint16_t ssnb, const uint8_t *apdu, uint32_t length);
void HcSessionCloseReq(uint8_t slot, uint16_t ssnb);
// Parses one APDU (on the task); 0, or -1 for a slot above 1.
int HcSessParseAPDU(uint8_t slot, uint16_t ssnb, const uint8_t *apdu, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
