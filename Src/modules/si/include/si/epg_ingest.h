// Programme guide ingestion: the EIT sections of the broadcast go through
// four tasks ("epg_PFA", "epg_PFO", "epg_Sch" and "epg_manage") into the
// database file, and the user interface hears which services and days
// changed.
#ifndef TAVELLO_SI_EPG_INGEST_H
#define TAVELLO_SI_EPG_INGEST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Section types, by the EIT table ids of EN 300 468 clause 5.2.4.
enum {
    EPG_SECTION_PF_ACTUAL = 1,       // table id 0x4E
    EPG_SECTION_PF_OTHER = 2,        // 0x4F
    EPG_SECTION_SCHEDULE_ACTUAL = 3, // 0x50-0x5F
    EPG_SECTION_SCHEDULE_OTHER = 4,  // 0x60-0x6F
};

// Management commands of "epg_manage".
enum {
    EPG_MANAGE_DATE_CHANGED = 1,
    EPG_MANAGE_RESET = 2,
};

// The guide's two kinds of tables: the kind of the change callback and of
// the guide's look-ups and deletes.
enum {
    EPG_CHANGE_PRESENT_FOLLOWING = 1,
    EPG_CHANGE_SCHEDULE = 2,
};

#define EPG_MAX_CHANGED_DATES 64

typedef struct EPG_ChangedDate_t {
    uint32_t m_dwYear;
    uint8_t m_bMonth;
    uint8_t m_bDay;
} EPG_ChangedDate_t;

// Which service changed, and on which local dates its kept events start.
typedef struct EPG_EventChangeInfo_t {
    uint32_t m_dwReserved;
    uint16_t m_wServiceId;
    uint16_t m_wTsId;
    uint16_t m_wOnId;
    uint32_t m_dwDateCount;
    EPG_ChangedDate_t m_astDates[EPG_MAX_CHANGED_DATES];
} EPG_EventChangeInfo_t;

typedef void (*EPG_EventChangeCallback)(void *context, EPG_EventChangeInfo_t info, uint32_t kind);
typedef void (*EPG_DateChangeCallback)(void *context);

// Creates the tables, the tasks and the version list on the first call; 0.
int EPG_Init(void);
// Posts a heap copy of the section to the task of the type: 1 posted, 0 not
// (empty section, unknown type, no memory, full queue), -1 before EPG_Init.
int EPG_SendCmd(int32_t handle, uint32_t type, const uint8_t *section, uint32_t length);
// 1 posted, 0 not, -1 before EPG_Init.
int EPG_SendDBManageCmd(uint32_t command, const void *data, uint32_t length);
// Run after every TOT: a new local date prunes the guide.
void EPG_CheckDateChange(void);
// The four EIT filters and the TOT filter; 0, -1 before EPG_Init.
int EPG_StartAllEitTableFilter(void);
int EPG_CloseAllEitTableFilter(void);
// The user interface's callbacks; a null context or callback stops them.
// Each returns after a call of the old callback in progress has ended, so
// its context may then go.
void EPG_SetEventChangeNotifyCallback(void *context, EPG_EventChangeCallback callback);
void EPG_SetDateChangeNotifyCallback(void *context, EPG_DateChangeCallback callback);

// One section, on the calling thread: -1 for bad arguments or an unknown
// table id, else 0 (also when the section is ignored).
int EPG_ProcessEitTable(int32_t handle, const uint8_t *section, uint32_t length);

#ifdef __cplusplus
}
#endif

#endif
