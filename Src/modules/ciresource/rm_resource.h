// The resource manager (0x00010041): tells the module which resources the
// host offers, learns the module's own resources into the proxy's resource
// table and announces changes of that table. Runs on the task "rm".
#ifndef TAVELLO_CIRESOURCE_RM_RESOURCE_H
#define TAVELLO_CIRESOURCE_RM_RESOURCE_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RM_MAX_SESSIONS 128

// EN 50221 clause 8.4.1 (resource manager).
#define APDU_TAG_PROFILE_ENQ 0x9F8010u
#define APDU_TAG_PROFILE_REPLY 0x9F8011u
#define APDU_TAG_PROFILE_CHANGED 0x9F8012u

// Frees every session entry; 0.
int rm_init(void);
// The proxy's handler for the resource's messages; 0.
int rm_on_message(xmsg *msg);

#ifdef __cplusplus
}
#endif

#endif
