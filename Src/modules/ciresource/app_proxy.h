// The resource proxy: stands between the session layer and the host's
// Common Interface resources on the task "rm". It decides which resource
// serves a module's session request, and relays APDUs and session events
// between the session layer and the resources' message handlers.
#ifndef TAVELLO_CIRESOURCE_APP_PROXY_H
#define TAVELLO_CIRESOURCE_APP_PROXY_H

#include "ciresource/resource_proxy.h"
#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RESS_TABLE_ROWS 32
#define HOST_RESOURCE_COUNT 7
#define PROXY_MAX_SESSIONS 128

// The host's resources: EN 50221 table 57 (resource identifier values); SAS
// is a resource that CI Plus adds.
#define RESS_ID_RESOURCE_MANAGER 0x00010041u
#define RESS_ID_APPLICATION_INFO 0x00020041u
#define RESS_ID_CA_SUPPORT 0x00030041u
#define RESS_ID_DATE_TIME 0x00240041u
#define RESS_ID_MMI 0x00400041u
#define RESS_ID_SAS 0x00961001u
#define RESS_ID_HOST_CONTROL 0x00200041u

// Fields of a resource identifier (EN 50221 clause 8.2.2).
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

// Inside the proxy, all on the task "rm".
namespace tavello::ciresource {

// The seven host resources: rows 0-6 of the resource table, in their order.
void fillHostRows(ress_t *rows);
// Runs the initialisations in their order; false (with the resource's line)
// at the first that fails.
bool initHostResources();

// The proxy's sessions of host resources.
// The row in that state with that session number, or null.
proxy_sess_t *findProxySession(uint32_t state, uint16_t ssnb);
// A free row made PROXY_SS_OPENING, or null when all 128 are taken.
proxy_sess_t *claimProxySession(uint16_t ssnb, uint8_t tcid, uint8_t ressIndex);
void freeProxySession(proxy_sess_t &session);
void freeAllProxySessions();
proxy_sess_t &proxySession(int index);

// What the proxy sends.
// Hands msg (sndrcver 0x55) to the handler of a resource row.
void callResource(uint8_t ressIndex, xmsg &msg);
// Hands a session event {ssnb, tcid} to the session's resource.
void notifyResource(const proxy_sess_t &session, uint8_t type);
// Posts msg to the session layer (sndrcver 0x54).
bool sendToSession(xmsg &msg);
bool answerOpenRequest(uint16_t ssnb, uint8_t status, uint8_t rtcid, uint32_t ressId);

// RM_OPEN_SS_REQ: picks the resource that serves the request.
void onOpenSessionRequest(const xmsg &msg);

} // namespace tavello::ciresource
#endif

#endif
