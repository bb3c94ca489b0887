// The resource proxy: stands between the session layer and the host's
// Common Interface resources on the task "rm". It decides which resource
// serves a module's session request, and relays APDUs and session events
// between the session layer and the resources' message handlers.
#ifndef TAVELLO_CIRESOURCE_APP_PROXY_H
#define TAVELLO_CIRESOURCE_APP_PROXY_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RESS_TABLE_ROWS 32
#define HOST_RESOURCE_COUNT 7
#define PROXY_MAX_SESSIONS 128

// The host's resources.
#define RESS_ID_RESOURCE_MANAGER 0x00010041u
#define RESS_ID_APPLICATION_INFO 0x00020041u
#define RESS_ID_CA_SUPPORT 0x00030041u
#define RESS_ID_DATE_TIME 0x00240041u
#define RESS_ID_MMI 0x00400041u
#define RESS_ID_SAS 0x00961001u
#define RESS_ID_HOST_CONTROL 0x00200041u

// Fields of a resource identifier (EN 50221).
#define RESS_ID_PRIVATE_MASK 0xC0000000u // both bits set: private resource
#define RESS_ID_CLASS_TYPE_MASK 0x3FFFFFC0u
#define RESS_ID_VERSION_MASK 0x0000003Fu

// A resource's message handler; called on the task "rm". Its result is not
// used. It must copy what it keeps of an APP_APDU.
typedef int (*ress_handler_t)(xmsg *msg);
// A resource's initialisation; 0 on success.
typedef int (*ress_init_t)(void);

typedef struct ress_t {
    uint32_t ressId; // 0 = empty row
    uint8_t isLocal; // 1 = served on the host; 0 = offered by a module
    ress_handler_t on_message;
    uint8_t tcid; // module rows: the connection of the offering module
} ress_t;

// Written by the proxy's start and by the resource manager's handler, both
// on the task "rm".
extern ress_t ress_table[RESS_TABLE_ROWS];
extern int ress_count;

enum {
    PROXY_SS_FREE = 0,
    PROXY_SS_OPENING = 1,
    PROXY_SS_OPEN = 2,
};

typedef struct proxy_sess_t {
    uint32_t state;
    uint16_t ssnb;
    uint8_t tcid;
    uint8_t ressIndex; // row in ress_table
} proxy_sess_t;

void appproxy_task(void *arg);
// 0, or -1 with its message.
int app_proxy_init(void);
void proxy_state(xmsg *msg);
void proxy_end(void);

// Binds the initialisation and handler of one of the seven host rows (a
// resource, or a test's stand-in). Takes effect at the proxy's start; -1 for
// an identifier that is no host row.
int app_proxy_bind_host_resource(uint32_t ressId, ress_init_t init, ress_handler_t on_message);

#ifdef __cplusplus
}
#endif

#endif
