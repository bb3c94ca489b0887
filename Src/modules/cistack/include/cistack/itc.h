// Inter-task messages of the Common Interface stack: the xmsg record that the
// physical layer, the session layer, the resource proxy, the resources and
// the stack's timer task pass to each other, addressed by application id.
#ifndef TAVELLO_CISTACK_ITC_H
#define TAVELLO_CISTACK_ITC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Application ids (aid) of the stack's tasks. The low nibble of sndrcver
// addresses the receiver, so only aids 0-15 can receive xmsgs.
enum {
    PHYS_TASK = 1,
    LINK_TASK = 2, // no task on the host: the stick carries the link layer
    TRAN_TASK = 3, // no task on the host: the stick carries the transport layer
    SESS_TASK = 4,
    RM_TASK = 5,
    DT_TASK = 6,
    TIMER_TASK = 7,
    SPY_TASK = 9,
    SAS_TASK = 12,
    HC_TASK = 13,
    MMI_TASK = 14,
    PHYS_READ_TASK = 20, // "physical_read": no nibble addresses it
};

#define ITC_SNDRCVER(sender, receiver) ((uint8_t)((((sender)&0x0F) << 4) | ((receiver)&0x0F)))
#define ITC_RECEIVER(sndrcver) ((uint8_t)((sndrcver)&0x0F))
#define ITC_SENDER(sndrcver) ((uint8_t)(((sndrcver) >> 4) & 0x0F))

// Every CI task queue holds xmsgs in this many slots (one stays free).
#define ITC_QUEUE_SLOTS 50
// 0xFFFF as the receive time-out waits for ever.
#define ITC_WAIT_FOREVER 0xFFFF

// Message types.
enum {
    PH_INSERT = 0x01,
    PH_DATA = 0x02,
    PH_ERROR = 0x03,
    PH_EXTRACT = 0x04,
    XMG_EXIT = 0x08,
    DT_TIMER = 0x09,
    LN_CONNECT = 0x11,
    LN_DISCONNECT = 0x12,
    LPDU = 0x13,
    LN_ERROR = 0x14,
    LN_ACK = 0x15,
    APP_OPEN_SS_REQ = 0x17,
    APP_OPEN_SS_RSP = 0x18,
    APP_CLOSE_SS_REQ = 0x19,
    APP_SS_OPENED = 0x1C,
    APP_SS_BROKEN = 0x1D,
    APP_APDU = 0x1E,
    APP_TC_DELETED = 0x1F,
    TP_CONNECT = 0x21,
    TP_DISCONNECT = 0x22,
    TPDU = 0x23,
    TRANOUT_TIMER = 0x24,
    TRANPOLL_TIMER = 0x25,
    SS_TC_CREATED = 0x31,
    SS_DELETE_TC = 0x32,
    SS_TC_DELETED = 0x33,
    SPDU = 0x34,
    RCVSPDU = 0x35,
    SESSOUT_TIMER = 0x36,
    RM_TC_CREATED = 0x41,
    RM_OPEN_SS_REQ = 0x42,
    RM_OPEN_SS_RSP = 0x43,
    RM_SS_OPENED = 0x44,
    APDU = 0x45,
    RM_CLOSE_SS = 0x46,
    RM_SS_CLOSED = 0x47,
    RM_DELETE_TC = 0x48,
    RM_TC_DELETED = 0x49,
    APP_TMPEND = 0x4A,
};

// Session status values of EN 50221 clause 7.2 (open_session_response).
enum {
    SS_OK = 0x00,
    SS_NOT_ALLOCATED = 0xF0, // resource does not exist
    SS_UNAVAILABLE = 0xF1,   // resource exists but is unavailable
    SS_LOWER_VERSION = 0xF2, // resource exists in a lower version
    SS_BUSY = 0xF3,
};

// Body layouts; a byte that a layout does not name is zero.

// SS_TC_CREATED, SS_TC_DELETED, SS_DELETE_TC, RM_TC_CREATED, RM_TC_DELETED,
// APP_TC_DELETED.
typedef struct itc_connection_t {
    uint8_t tcid;
} itc_connection_t;

// PH_INSERT, PH_DATA, PH_EXTRACT.
typedef struct itc_module_event_t {
    uint16_t slotId;
    uint8_t status;  // PH_INSERT: 1 = module initialised
    uint32_t length; // PH_INSERT: negotiated buffer size; PH_DATA: bytes received
    uint8_t *data;   // PH_DATA: the received bytes; not owned
} itc_module_event_t;

// SPDU: owns pbSpdu.
typedef struct itc_spdu_t {
    uint8_t tcid;
    uint8_t *pbSpdu;
    uint32_t length;
} itc_spdu_t;

// RM_OPEN_SS_REQ, APP_OPEN_SS_REQ.
typedef struct itc_session_request_t {
    uint8_t tcid;
    uint16_t ssnb;
    uint32_t ressId;
} itc_session_request_t;

// RM_OPEN_SS_RSP (proxy to session layer).
typedef struct itc_rm_open_rsp_t {
    uint16_t ssnb;
    uint8_t status;
    uint8_t rtcid;
    uint32_t ressId;
} itc_rm_open_rsp_t;

// APP_OPEN_SS_RSP (resource to proxy).
typedef struct itc_app_open_rsp_t {
    uint16_t ssnb;
    uint8_t status;
    uint8_t tcid;
    uint32_t rtcid; // only the low byte is used
    uint32_t ressId;
} itc_app_open_rsp_t;

// RM_SS_OPENED, APP_SS_OPENED, RM_SS_CLOSED, RM_CLOSE_SS, APP_SS_BROKEN,
// APP_CLOSE_SS_REQ.
typedef struct itc_session_event_t {
    uint16_t ssnb;
    uint8_t tcid;
} itc_session_event_t;

// APDU between the session layer and the proxy: owns pbApdu.
typedef struct itc_apdu_t {
    uint16_t ssnb;
    uint8_t *pbApdu;
    uint32_t length;
} itc_apdu_t;

// APP_APDU between the proxy and a resource: owns m_pbApdu.
typedef struct itc_app_apdu_t {
    uint8_t tcid;
    uint16_t ssnb;
    uint32_t length;
    uint8_t *m_pbApdu;
} itc_app_apdu_t;

// DT_TIMER, TRANOUT_TIMER, TRANPOLL_TIMER, SESSOUT_TIMER, APP_TMPEND.
typedef struct itc_timer_body_t {
    uint16_t timerId;
    uint32_t param;
} itc_timer_body_t;

// The message itself. It is no wire record: pointers take their natural
// size and every CI queue is created with sizeof(xmsg).
typedef struct xmsg {
    uint8_t type;
    uint8_t sndrcver; // sender aid << 4 | receiver aid; sender 0 = timer service
    uint8_t reserved[2];
    union {
        itc_connection_t connection;
        itc_module_event_t module_event;
        itc_spdu_t spdu;
        itc_session_request_t session_request;
        itc_rm_open_rsp_t rm_open_rsp;
        itc_app_open_rsp_t app_open_rsp;
        itc_session_event_t session_event;
        itc_apdu_t apdu;
        itc_app_apdu_t m_app_apdu;
        itc_timer_body_t timer;
    } m_bd;
} xmsg;

// Attaches the calling task under aid; 1.
int ITC_Init(uint32_t aid);
// Detaches the calling task: its queue is drained (every PDU still queued
// to it is freed) and its slot in the task table is released; 1.
int ITC_End(void);
// Posts the record to the task with the receiver aid. 1 when posted; 0 when
// no task has that aid or the post failed, and the caller still owns the PDU.
// A task's post to its own queue never waits: when the queue is full the
// message waits in an ordered list until the task receives again.
int ITC_SendXmsg(const xmsg *msg);
// 1 with the next message, or 1 with type 0 after the time-out (ms;
// ITC_WAIT_FOREVER waits for ever); 0 when the caller is no task.
int ITC_RecvXmsg(xmsg *msg, uint16_t timeoutMs);

void *ITC_DynAlloc(uint32_t size);
void *ITC_DynReAlloc(void *block, uint32_t size);
int ITC_DynFree(void *block);
// Releases the PDU the message owns and clears its pointer; null is ignored.
void FreeXmsg(xmsg *msg);

const char *ITC_GetXmsgName(uint8_t type);
// Trace name of an aid ("PHYS_TASK", ..., "UNKN_TASK").
const char *ITC_GetAidName(uint32_t aid);

// Writes one spy record as text to the file descriptor.
void ITC_SendXpck(int fd, int recordType, int direction, const uint8_t *bytes, int length);

#ifdef __cplusplus
}
#endif

#endif
