// Physical layer of the Common Interface host stack: moves SPDUs between the
// session layer and the module in the stick, one bulk transfer per SPDU, and
// reports the module's connection as it comes and goes. The task "physical"
// writes; the task "physical_read" polls, reads and raises module events.
#ifndef TAVELLO_CISTACK_PHYSICAL_H
#define TAVELLO_CISTACK_PHYSICAL_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The one module slot; its id is also the transport connection id.
#define PHYS_SLOT_ID 1
#define PHYS_HOST_BUFFER_SIZE 8192
#define PHYS_READ_TIMEOUT_MS 5000
// A stalled stick must not hold the task "physical" for good.
#define PHYS_WRITE_TIMEOUT_MS 5000
#define PHYS_RETRY_PAUSE_MS 500
#define PHYS_CARD_SETTLE_MS 50
#define PHYS_READY_POLL_MS 50

// Driver slot states.
enum {
    DRV_SLOT_IDLE = 1,      // not initialised, no transfers
    DRV_SLOT_READY = 2,     // module initialised
    DRV_SLOT_NOT_READY = 3, // initialising, or the module went away
};

// Physical slot table states.
enum {
    PHY_NOT_USED = 1,
    PHY_IDLE = 2,
    PHY_CONNECTED = 3,
};

void physical(void *arg);
void physical_read(void *arg);
int PHYSICAL_Init(void);
void PHYSICAL_End(void);
void PHYSICAL_State(xmsg *msg);

// Low-level driver.
// Starts listening to the USB link's stick-state reports (once). The link
// reports only changes, so this must happen before the stick can be opened:
// the stack start does it before it creates the physical tasks.
void PHYS_DRVListen(void);
int PHYS_DRVOpen(void);
void PHYS_DRVClose(void);
void PHYS_CamDetectCallback(uint8_t status);
int PHYS_Detect(int drvSlotIndex);
// Fills msg (whose module-event body points to the read buffer) with a module
// event, or leaves its type 0; 1.
int PHYS_DRVRead(xmsg *msg);
// 0 written, 1 failed, -1 no driver slot with that id.
int PHYS_DRVWrite(uint16_t slotId, const uint8_t *bytes, uint32_t length);

#ifdef __cplusplus
}

namespace tavello::cistack {

// What the two tasks of the physical layer share: the read buffer and the
// lock that serialises the state machine between them.
uint8_t *physicalReadBuffer();
void createPhysLock();

} // namespace tavello::cistack
#endif

#endif
