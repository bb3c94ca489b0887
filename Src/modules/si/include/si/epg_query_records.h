// Records of the guide queries: what the user interface asks for and the
// result trees it receives. Every block of a result comes from the receiver
// heap and belongs to the caller until the matching free function.
#ifndef TAVELLO_SI_EPG_QUERY_RECORDS_H
#define TAVELLO_SI_EPG_QUERY_RECORDS_H

#include "si/epg_event_records.h"
#include "si/epg_sdt_records.h"
#include "stick/db/db_records.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Condition kinds.
#define EPG_CONDITION_PAIRS 1
#define EPG_CONDITION_UNSUPPORTED 2

// Table selectors of an event query.
#define EPG_TABLE_PRESENT_FOLLOWING 1
#define EPG_TABLE_SCHEDULE 2

// Match modes.
#define EPG_MATCH_LIKE 1

// Result mask bits of an event query, tested in the order listed in
// epg_query.cpp; the first bit set decides.
#define EPG_RESULT_ANY_EVENT 0x01
#define EPG_RESULT_EVENT_STATUS 0x02
#define EPG_RESULT_SHORT_EVENT 0x04
#define EPG_RESULT_EXTENDED_EVENT 0x08
#define EPG_RESULT_CONTENT 0x10
#define EPG_RESULT_ANY_EVENT_TEST 0x20
#define EPG_RESULT_COMPONENT 0x40
#define EPG_RESULT_GENRE 0x80

// Result mask bits of a service query.
#define EPG_SERVICE_RESULT_ROWS 0x01
#define EPG_SERVICE_RESULT_ROWS_TOO 0x02
#define EPG_SERVICE_RESULT_UNSUPPORTED 0x04

// Item kinds of result rows.
#define EPG_ITEM_EVENT_STATUS 1
#define EPG_ITEM_SHORT_EVENT 2
#define EPG_ITEM_EXTENDED_EVENT 3
#define EPG_ITEM_CONTENT 4
#define EPG_ITEM_COMPONENT 6
#define EPG_ITEM_GENRE 7
#define EPG_ITEM_SERVICE 1

// Row kind of the result blocks.
#define EPG_ROWS_SINGLE 2

#define EPG_GENRE_TEXT_MAX 127

typedef struct EPG_QueryCondition {
    uint32_t m_dwKind;
    uint32_t m_dwReserved;
    uint32_t m_dwPairCount;
    DB_FieldPair *m_pstPairs;
} EPG_QueryCondition;

typedef struct EPG_EventQuery {
    uint32_t m_dwTable;
    uint32_t m_dwResultMask;
    uint32_t m_dwMatchMode;
    EPG_QueryCondition *m_pstCondition;
} EPG_EventQuery;

typedef struct EPG_ServiceQuery {
    uint32_t m_dwResultMask;
    uint32_t m_dwMatchMode;
    EPG_QueryCondition *m_pstCondition;
} EPG_ServiceQuery;

typedef struct EPG_EventResults_t {
    uint32_t m_dwRowCount;
    uint32_t m_dwRowKind;
    void *m_pRows;
} EPG_EventResults_t;

typedef struct EPG_OutputEvent {
    uint32_t m_dwBlockCount; // 0 or 1
    EPG_EventResults_t *m_pstBlocks;
} EPG_OutputEvent;

typedef struct EPG_OutputService {
    uint32_t m_dwSuccess; // 1 after a successful query; also the block count
    EPG_EventResults_t *m_pstBlock;
} EPG_OutputService;

typedef struct EPG_SingleEvent_t {
    uint16_t m_wServiceId;
    uint16_t m_wTsId;
    uint16_t m_wOnId;
    uint64_t m_qwStartTime; // guide seconds
    uint32_t m_dwDuration;
    uint16_t m_wEventId;
    uint32_t m_dwItemKind;
    void *m_pItem;
} EPG_SingleEvent_t;

typedef struct EPG_SingleService_t {
    uint16_t m_wServiceId;
    uint16_t m_wTsId;
    uint16_t m_wOnId;
    uint32_t m_dwItemKind;
    EPG_ServiceInfo_t *m_pstItem;
} EPG_SingleService_t;

typedef struct EPG_EventStatus_t {
    uint8_t m_bRunningStatus;
    uint8_t m_bFreeCaMode;
} EPG_EventStatus_t;

typedef struct EPG_Genre_t {
    uint8_t m_bContentNibbles;
    uint8_t m_bUserNibbles;
    char m_acLanguage[EPG_LANGUAGE_BYTES];
    uint16_t m_wDescriptionLen;
    char m_acDescription[EPG_GENRE_TEXT_MAX + 1];
} EPG_Genre_t;

#ifdef __cplusplus
}
#endif

#endif
