// The two shared service records: ServiceKey (12 bytes) and dvb_service_t
// (288 bytes), byte for byte the records of the channel-list file and of the
// user interface's play lists.
#ifndef TAVELLO_SI_DVB_SERVICE_H
#define TAVELLO_SI_DVB_SERVICE_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DVB_NAME_BYTES 128

typedef struct ServiceKey {
    uint16_t m_dwNetId;     // original network id
    uint16_t m_dwTsId;      // transport stream id
    uint16_t m_dwServiceId; // service id (program number)
    uint8_t m_bTunerType;   // 3 DVB-T2, 0 a lock without DVB-T2 information
    uint8_t m_bReserv;
    uint32_t m_dwFrqn; // kHz; 0 matches any frequency
} ServiceKey;

typedef struct dvb_service_t {
    ServiceKey m_stService;
    uint8_t m_bIsVaild;
    uint8_t m_bSerType;
    uint8_t m_bSerNameLen;
    uint8_t m_bPrvdNameLen;
    uint8_t m_pbServiceName[DVB_NAME_BYTES];
    uint8_t m_pbProNetName[DVB_NAME_BYTES];
    uint8_t m_bVolume;
    uint8_t m_bStereoMode;
    uint8_t m_bAudioIndex;
    uint8_t m_bSublangIndex;
    uint8_t m_bPlpId;
    uint8_t m_bProfileType;
    uint8_t m_bIsLcnValid;
    uint8_t m_bIsVisible;
    uint8_t m_bEitFlag;   // EIT_schedule_flag in bit 1, EIT_present_following_flag in bit 0
    uint8_t m_bRunStatus; // running_status in bits 3..1, free_CA_mode in bit 0
    uint16_t m_dwLcn;
    uint8_t m_bSgnlStrength;
    uint8_t m_bSgnlQuality;
    uint8_t m_bSpare[2];
} dvb_service_t;

#ifdef __cplusplus
}
#endif

static_assert(sizeof(ServiceKey) == 12, "ServiceKey is 12 bytes");
static_assert(sizeof(dvb_service_t) == 288, "dvb_service_t is 288 bytes");
static_assert(offsetof(dvb_service_t, m_pbServiceName) == 16, "service name at 16");
static_assert(offsetof(dvb_service_t, m_pbProNetName) == 144, "provider name at 144");
static_assert(offsetof(dvb_service_t, m_bEitFlag) == 280, "EIT flags at 280");
static_assert(offsetof(dvb_service_t, m_dwLcn) == 282, "LCN at 282");
static_assert(offsetof(dvb_service_t, m_bSgnlStrength) == 284, "signal at 284");

#endif
