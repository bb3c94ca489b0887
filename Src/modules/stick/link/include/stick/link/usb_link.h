// The USB link to the receiver stick: finds, opens, claims and resets the
// stick, reports its arrival and removal, carries the Common Interface link
// on the bulk endpoints 0x01/0x82 and reads the transport stream from 0x84.
#ifndef TAVELLO_STICK_USB_LINK_H
#define TAVELLO_STICK_USB_LINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Commands of the task "usbEvent".
#define USB_EVENT_CMD_CHECK_DEVICE 0
#define USB_EVENT_CMD_RESET 1

// Stick states as reported to the stick-state callback.
#define UCAM_STICK_OUT 0
#define UCAM_STICK_IN 1
#define UCAM_STICK_UNKNOWN 255

// Size of one transport-stream read: 256 packets of 188 bytes.
#define UCAM_TS_CHUNK_SIZE 0xBC00

typedef void (*Ucam_StickStateCallback)(uint8_t state);
// The chunk is valid only during the call.
typedef void (*Ucam_TsCallback)(const uint8_t *chunk, uint32_t length);

int Ucam_Start(void);
int UsbEvent_SendMsg(uint32_t command);
// Stores the callback. A stick state reported before it came (the stick
// may be found while the CI stack is still starting) is handed to it at once.
void Ucam_SetStickStateCallback(Ucam_StickStateCallback callback);
// Installs a non-null callback; returns the one installed before.
Ucam_TsCallback Ucam_SetTsCallback(Ucam_TsCallback callback);

// Transfers: bytes moved, or a negative value; -1 at once when the stick is
// not open or is being closed.
int Ucam_BulkWriteCi(const uint8_t *data, uint32_t length, int32_t timeoutMs);
int Ucam_BulkReadCi(uint8_t *buffer, uint32_t *length, int32_t timeoutMs);
int Ucam_BulkReadTs(uint8_t *buffer, uint32_t length, int32_t timeoutMs);

// 1 when a device with one of the stick's identities is present, else 0.
int Ucam_Inserted(void);
// 1 when the stick is open and claimed, else 0.
int Ucam_DevInit(void);
void UsbStick_NotifyStatus(void);
void Ucam_Close(void);

void UsbMonitor_Thread(void *arg);
void UsbTsRead_Thread(void *arg);
void UsbEvent_Task(void *arg);

#ifdef __cplusplus
}
#endif

#endif
