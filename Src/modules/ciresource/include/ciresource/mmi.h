// The MMI resource (0x00400041, high-level mode): shows the module's menus,
// lists and enquiries through the user interface's callbacks and sends the
// user's answers back. Session messages run on the task "rm"; the APDUs and
// the menu and enquiry callbacks on the task "MmiDisplay"; the answer
// functions are called from the user interface's thread.
#ifndef TAVELLO_CIRESOURCE_MMI_H
#define TAVELLO_CIRESOURCE_MMI_H

#include "cistack/itc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// EN 50221 clause 8.6 (man-machine interface); menus, lists and enquiries
// are its high-level objects (clause 8.6.5).
#define APDU_TAG_DISPLAY_CONTROL 0x9F8801u
#define APDU_TAG_DISPLAY_REPLY 0x9F8802u
#define APDU_TAG_TEXT_LAST 0x9F8803u
#define APDU_TAG_ENQ 0x9F8807u
#define APDU_TAG_ANSW 0x9F8808u
#define APDU_TAG_MENU_LAST 0x9F8809u
#define APDU_TAG_MENU_ANSW 0x9F880Bu
#define APDU_TAG_LIST_LAST 0x9F880Cu

#define MMI_MENU_ITEM_SLOTS 256
// The item count is 8 bits: items beyond it are dropped.
#define MMI_MAX_MENU_ITEMS 255
#define MMI_ITEM_TEXT_SIZE 150
#define MMI_ANSWER_BUFFER_SIZE 256
#define MMI_MAX_ANSWER_TEXT 126

// A text as the module sent it (EN 300 468 Annex A coding), zero-terminated.
typedef struct mmi_text_t {
    const uint8_t *pbText;
    uint32_t u32Length;
} mmi_text_t;

// A menu or list; valid only during the menu callback.
typedef struct menu_t {
    mmi_text_t title;
    mmi_text_t subTitle;
    mmi_text_t bottom;
    uint8_t itemCount;
    uint8_t reserved[3];
    mmi_text_t items[MMI_MENU_ITEM_SLOTS];
} menu_t;

// An enquiry; valid only during the enquiry callback. The text is not
// zero-terminated.
typedef struct mmiEnq_t {
    uint8_t blindAnswer; // 1: hide the typed characters
    uint8_t answerLength;
    uint8_t reserved[2];
    const uint8_t *pbText;
    uint32_t textLength;
} mmiEnq_t;

// The chosen item (sent at once), or -1 when the choice comes later through
// mmi_enter_choice.
typedef int (*MMI_MenuNotifyCallback)(const menu_t *menu, void *context);
// answer: a zeroed buffer of MMI_ANSWER_BUFFER_SIZE bytes; the result is not
// used, the answer comes through mmi_enter_input.
typedef int (*MMI_EnqNotifyCallback)(const mmiEnq_t *enquiry, uint8_t *answer, void *context);
// Called on "rm" when the module's session ends, and on the caller's thread
// by mmi_close_session.
typedef int (*MMI_CloseNotifyCallback)(void *context);

// Marks no session open and creates the task "MmiDisplay"; 0. Without the
// task (none could be created) the module's APDUs are dropped.
int mmi_init(void);
// The proxy's handler for the resource's messages; 0.
int mmi_on_message(xmsg *msg);

void MMI_SetMenuNotifyCallback(MMI_MenuNotifyCallback callback, void *context);
void MMI_SetEnqNotifyCallback(MMI_EnqNotifyCallback callback, void *context);
void MMI_SetCloseNotifyCallback(MMI_CloseNotifyCallback callback, void *context);
// 0 keeps menus from the menu callback (they are not answered either); 1,
// the start value, shows them again.
void MMI_SetDisplayEnable(int enable);

// menu_answ with the choice (0 leaves the menu); 0, or -1 with no session.
int mmi_enter_choice(uint8_t choice);
// answ: flag 1 sends the text (cut to 126 bytes), flag 0 that the user
// cancelled. 0; -1 for a flag above 1 or a missing text; -4 with no
// session.
int mmi_enter_input(int flag, const uint8_t *text, int length);
// Asks the module's first application to open its menu (ai_enter_menu 0).
int cimmi_enter_menu_event(void);
// The host ends the MMI dialogue: closes the session and calls the close
// callback; 0.
int mmi_close_session(void);

// Copies at most 150 bytes of text (up to a zero byte) with every "CI+"
// replaced by "CP" into output, zero-terminated; *size holds the output's
// size and receives the text's length. 0, or -1 for a missing argument.
int CustomiseChangedText(const uint8_t *text, uint32_t length, uint8_t *output, uint32_t *size);

// The APDUs of one buffer from the module's MMI session, handled in order
// (on the task "MmiDisplay").
void mmi_display_apdus(uint16_t ssnb, const uint8_t *buffer, uint32_t length);

// The callbacks as the resource calls them. MMI_NotifyMenu: -1 without a
// call while the display is disabled, 0 without a callback, else the
// callback's result. MMI_NotifyClose calls the close callback for flag 0.
int MMI_NotifyMenu(const menu_t *menu);
void MMI_NotifyEnquiry(const mmiEnq_t *enquiry);
void MMI_NotifyClose(int flag);

#ifdef __cplusplus
}
#endif

#endif
