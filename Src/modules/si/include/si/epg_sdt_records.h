// Records of the service rows: a new SDT row inside its SDT header, the NIT
// header of the NIT row, and the values of one stored service row.
#ifndef TAVELLO_SI_EPG_SDT_RECORDS_H
#define TAVELLO_SI_EPG_SDT_RECORDS_H

#include "si/epg_event_records.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// service_description_section of the actual transport stream (EN 300 468
// clause 5.2.3).
#define EPG_SDT_TABLE_ID 0x42

typedef struct EPG_SdtRow_t {
    uint16_t m_wServiceId;
    uint16_t m_wTsId;
    uint16_t m_wOnId;
    uint8_t m_bPfFlag;
    uint8_t m_bScheduleFlag;
    uint8_t m_bRunningStatus;
    uint8_t m_bFreeCaMode;
    uint8_t m_bProviderNameLen;
    char m_acProviderName[EPG_NAME_MAX + 1];
    uint8_t m_bServiceNameLen;
    char m_acServiceName[EPG_NAME_MAX + 1];
    uint16_t m_wLcn;
} EPG_SdtRow_t;

typedef struct EPG_SdtHeader_t {
    uint8_t m_bTableId;       // 0x42
    uint32_t m_dwSectionType; // 0
    uint8_t m_bVersion;
    uint16_t m_wTsId;
    uint16_t m_wOnId;
    EPG_SdtRow_t *m_pstRow;
} EPG_SdtHeader_t;

typedef struct EPG_NitHeader_t {
    uint8_t m_bTableId;
    uint32_t m_dwSectionType;
    uint8_t m_bVersion;
    uint16_t m_wNetworkId;
    uint16_t m_wOnId;
    uint16_t m_wTsId;
} EPG_NitHeader_t;

// One sdt_main_table row; also the item of a service query's rows.
typedef struct EPG_ServiceInfo_t {
    uint8_t m_bVersion;
    uint8_t m_bPfFlag;
    uint8_t m_bScheduleFlag;
    uint8_t m_bRunningStatus;
    uint8_t m_bFreeCaMode;
    uint8_t m_bPfVersion;
    uint8_t m_bScheduleVersion;
    uint8_t m_bVisible;
    uint16_t m_wLcn;
    uint8_t m_bServiceType;
    uint8_t m_bProviderNameLen;
    char m_acProviderName[EPG_NAME_MAX + 1];
    uint8_t m_bServiceNameLen;
    char m_acServiceName[EPG_NAME_MAX + 2];
} EPG_ServiceInfo_t;

#ifdef __cplusplus
}
#endif

#endif
