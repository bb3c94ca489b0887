// The specific application support (SAS) resource: host applications reach
// matching applications in the module over a session. A host application
// asks to connect under its 8-byte private identifier, the module confirms,
// and from then on both sides exchange asynchronous messages. The proxy's
// calls arrive on "rm" and become commands of the task "sas", which does all
// protocol work and calls the applications back.
#ifndef TAVELLO_CIRESOURCE_SAS_RESOURCE_H
#define TAVELLO_CIRESOURCE_SAS_RESOURCE_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SAS_APP_ID_SIZE 8
#define SAS_MAX_APPLICATIONS 32
#define SAS_MAX_SESSIONS 32
// The message length field of SAS_async_msg is 16 bits wide.
#define SAS_MAX_MESSAGE_LENGTH 0xFFFFu

// APDU tags of the specific application support resource (defined by CI
// Plus).
#define SAS_CONNECT_RQST_TAG 0x9F9A00u
#define SAS_CONNECT_CNF_TAG 0x9F9A01u
#define SAS_ASYNC_MSG_TAG 0x9F9A07u

// Session status byte of SAS_connect_cnf.
enum {
    SAS_CNF_ESTABLISHED = 0,
    SAS_CNF_NO_APPLICATION = 1,
    SAS_CNF_NO_CONNECTION = 2,
};

// Status of a session of the resource.
enum {
    SAS_SESSION_NEW = 0,
    SAS_SESSION_NOT_CONNECTED = 1,
    SAS_SESSION_CONNECT_REQUESTED = 2,
    SAS_SESSION_CONNECTED = 3,
};

// Kinds of an application's callback.
enum {
    SAS_CALLBACK_CONNECTED = 0, // data: the 8-byte identifier
    SAS_CALLBACK_MESSAGE = 1,   // data: one asynchronous message
};

// Called on the task "sas" with the session's lock held: it must not wait
// for anything that needs that session. Messages it sends are handled after
// it returns.
typedef int (*SAS_AppCallback)(uint8_t slot, uint16_t ssnb, uint8_t kind, const uint8_t *data,
                               uint32_t length);

// Once per process: the tables and the task "sas"; 0, or 1 on a later call.
int SAS_Init(void);
// 1 once the task "sas" runs.
int SAS_IsTaskRunning(void);
// Registers an application under its identifier (8 bytes, no terminator).
// -1 for a missing callback or identifier; 0 otherwise, also when the
// identifier is known already (the first callback stays) or the table is
// full.
int SAS_AddSasApplication(SAS_AppCallback callback, const uint8_t *identifier);
// Queues one message for the session; 0 when queued (nothing is said about
// its delivery), -1 for missing data, a length of 0 or above 65535, no
// memory or a failed post.
int SAS_SendMsg(uint8_t slot, uint16_t ssnb, const uint8_t *message, uint32_t length);
// The resource's message handler, called by the proxy on "rm"; 0.
int SAS_on_message(xmsg *msg);

#ifdef __cplusplus
}
#endif

#endif
