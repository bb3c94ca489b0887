// The guide's records of one EIT section on its way into the database: the
// section header with its chain of event nodes and their items. The items
// are also the items of the guide's query results.
#ifndef TAVELLO_SI_EPG_EVENT_RECORDS_H
#define TAVELLO_SI_EPG_EVENT_RECORDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EPG_LANGUAGE_BYTES 3
#define EPG_NAME_MAX 254
#define EPG_EXTENDED_TEXT_MAX 1023
#define EPG_COMPONENT_TEXT_MAX 254
#define EPG_MAX_SHORT_EVENTS 10
#define EPG_MAX_EXTENDED_EVENTS 10
#define EPG_MAX_CONTENTS 16
#define EPG_MAX_COMPONENTS 16

// The items of the short event, extended event, content and component
// descriptors (EN 300 468 clause 6.2).
// Names and texts are the broadcast bytes with their character-table prefix;
// they may hold zero bytes, so their lengths count, not their terminators.
typedef struct EPG_ShortEvent_t {
    char m_acLanguage[EPG_LANGUAGE_BYTES]; // lower case
    uint8_t m_bEventNameLen;
    char m_acEventName[EPG_NAME_MAX + 1];
    uint8_t m_bDescriptionLen;
    char m_acDescription[EPG_NAME_MAX + 1];
} EPG_ShortEvent_t;

typedef struct EPG_ExtendedEvent_t {
    char m_acLanguage[EPG_LANGUAGE_BYTES];
    uint16_t m_wTextLen;
    char m_acText[EPG_EXTENDED_TEXT_MAX + 1];
} EPG_ExtendedEvent_t;

typedef struct EPG_Content_t {
    uint8_t m_bContentNibbles; // content_nibble_level_1 high, content_nibble_level_2 low
    uint8_t m_bUserNibbles;    // user_nibble_1 high, user_nibble_2 low
} EPG_Content_t;

typedef struct EPG_Component_t {
    uint8_t m_bStreamContent;
    uint8_t m_bComponentType;
    uint8_t m_bComponentTag;
    char m_acLanguage[EPG_LANGUAGE_BYTES];
    uint16_t m_wDescriptionLen;
    char m_acDescription[EPG_COMPONENT_TEXT_MAX + 2];
} EPG_Component_t;

typedef struct EPG_EventNode_t {
    uint16_t m_wServiceId;
    uint16_t m_wTsId;
    uint16_t m_wOnId;
    uint32_t m_dwStartTime; // guide seconds (local time)
    uint32_t m_dwDuration;  // seconds
    uint16_t m_wEventId;
    uint8_t m_bVersion; // the section's
    uint8_t m_bRunningStatus;
    uint8_t m_bFreeCaMode;
    uint8_t m_bShortEventCount;
    uint8_t m_bExtendedEventCount;
    uint8_t m_bContentCount;
    uint8_t m_bComponentCount;
    EPG_ShortEvent_t m_astShortEvents[EPG_MAX_SHORT_EVENTS];
    EPG_ExtendedEvent_t m_astExtendedEvents[EPG_MAX_EXTENDED_EVENTS];
    EPG_Content_t m_astContents[EPG_MAX_CONTENTS];
    EPG_Component_t m_astComponents[EPG_MAX_COMPONENTS];
    struct EPG_EventNode_t *m_pstNext;
} EPG_EventNode_t;

typedef struct EPG_EitHeader_t {
    uint8_t m_bTableId;
    uint32_t m_dwSectionType; // 1-4
    uint16_t m_wServiceId;
    uint16_t m_wTsId;
    uint16_t m_wOnId;
    uint8_t m_bVersion;
    EPG_EventNode_t *m_pstEvents;
} EPG_EitHeader_t;

// The key of a service in the guide tables.
typedef struct EPG_ServiceId_t {
    uint16_t m_wServiceId;
    uint16_t m_wTsId;
    uint16_t m_wOnId;
} EPG_ServiceId_t;

#ifdef __cplusplus
}
#endif

#endif
