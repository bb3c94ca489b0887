// Application information (0x00020041): learns which application runs in
// the module and asks it to open its menu. Messages run on the task "rm";
// ai_enter_menu is called from the user interface's thread.
#ifndef TAVELLO_CIRESOURCE_AI_RESOURCE_H
#define TAVELLO_CIRESOURCE_AI_RESOURCE_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AI_MAX_SESSIONS 8
#define AI_MENU_STRING_SIZE 256

// EN 50221 clause 8.4.2 (application information resource).
#define APDU_TAG_APPLICATION_INFO_ENQ 0x9F8020u
#define APDU_TAG_APPLICATION_INFO 0x9F8021u
#define APDU_TAG_ENTER_MENU 0x9F8022u

// What a module's application_info told the host.
typedef struct ai_application_t {
    uint16_t ssnb;
    uint8_t applicationType;
    uint16_t applicationManufacturer;
    uint16_t manufacturerCode;
    char menuString[AI_MENU_STRING_SIZE]; // zero-terminated
} ai_application_t;

// Frees the 8 entries; 0.
int ai_init(void);
// The proxy's handler for the resource's messages; 0.
int ai_on_message(xmsg *msg);
// Sends enter_menu to the index-th application that has told its
// information (in table order, from 0). The index when sent; otherwise the
// number of such applications minus one (-1 with none).
int ai_enter_menu(int index);
// Copies the index-th informed application (as ai_enter_menu counts them);
// -1 when there is none.
int ai_get_application(int index, ai_application_t *out);

#ifdef __cplusplus
}
#endif

#endif
