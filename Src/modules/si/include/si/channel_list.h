// The service lists: the original list (scanned or loaded services, the ones
// the user sees) and the monitor list (services of the transport stream being
// watched). Every operation runs on the caller's thread under the list lock
// and hands out copies, never nodes. Counts are 0 and copies -1 on failure.
#ifndef TAVELLO_SI_CHANNEL_LIST_H
#define TAVELLO_SI_CHANNEL_LIST_H

#include "si/dvb_service.h"
#include "si/tuner_base_param.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum enSerListType {
    SER_LIST_NONE = 0, // refused by every operation
    SER_LIST_ORIGINAL = 1,
    SER_LIST_MONITOR = 2,
} enSerListType;

// Registers the host-control tune and empties the original list; 0.
int CHANNEL_Init(void);

// User-interface queries over listed services: valid, of class 1, 2 or 3,
// and, when a channel number was given, visible with a number other than 0.
uint16_t CHANNEL_GetServiceCount(enSerListType list);
// The listed service number index of the original list; -1 past the end.
int CHANNEL_GetNextServiceInfoFromList(dvb_service_t *out, uint16_t index);
uint16_t CHANNEL_GetServiceCountByFrequence(uint32_t frequency, enSerListType list);
int CHANNEL_GetNextServiceInfoFromListByFreq(dvb_service_t *out, uint32_t frequency,
                                             uint16_t index);

// Look-ups by the same-service rule (a frequency of 0 matches any).
int CHANNEL_ServiceInfoGet(const ServiceKey *key, dvb_service_t *out, enSerListType list);
int CHANNEL_ServiceInfoGetByServiceIdAndNetId(uint16_t serviceId, uint16_t netId,
                                              dvb_service_t *out, enSerListType list);
int CHANNEL_IsServiceInList(const ServiceKey *key, enSerListType list);
// 1 when both lie on one transport stream; takes no lock.
int CHANNEL_IsServiceInSameTs(const dvb_service_t *a, const dvb_service_t *b);
// Frequency and tuner type of the first valid record of that stream; all
// zero when none.
int CHANNEL_GetTunerParamByTsIdAndNetId(TunerBaseParam *out, uint16_t tsId, uint16_t netId,
                                        enSerListType list);

// Merge: a node of the same service is overwritten whole in its place, else
// the record is appended.
int CHANNEL_UpdateServiceInfoToList(const dvb_service_t *service, enSerListType list);
int CHANNEL_SetOrgServiceInvalidByTunerParam(const TunerBaseParam *tuning);
void CHANNEL_FreeServiceInfoList(enSerListType list);
// Prunes the monitor list against a PAT: entries are {program number, PMT
// PID}, 4 bytes each, big-endian.
int CHANNEL_FreeServiceInfoByPAT(const uint8_t *patEntries, uint16_t count, uint16_t tsId,
                                 uint16_t netId);
int CHANNEL_FreeServiceInfoListByTunerParam(const TunerBaseParam *tuning);
int CHANNEL_FreeServiceInfoListByTunerAndT2Param(const TunerBaseParam *tuning, const uint8_t *t2);
void CHANNEL_FreeServiceInfoIfInvalid(enSerListType list);

// Counts and copies by tuning. The array forms copy at most max records.
uint16_t CHANNEL_GetTVServiceCountByTunerParam(const TunerBaseParam *tuning, enSerListType list);
uint16_t CHANNEL_GetAudioServiceCountByTunerParam(const TunerBaseParam *tuning, enSerListType list);
int CHANNEL_GetTVServiceInfoByTunerParam(dvb_service_t *array, uint16_t max,
                                         const TunerBaseParam *tuning, enSerListType list);
int CHANNEL_GetAudioServiceInfoByTunerParam(dvb_service_t *array, uint16_t max,
                                            const TunerBaseParam *tuning, enSerListType list);
uint16_t CHANNEL_GetServiceCountByTunerParam(const TunerBaseParam *tuning, enSerListType list);
// For a DVB-T2 tuning only the services of the PLP id and profile in t2[0..1].
uint16_t CHANNEL_GetServiceCountByTunerAndT2Param(const TunerBaseParam *tuning, const uint8_t *t2,
                                                  enSerListType list);
uint16_t CHANNEL_GetTVServiceCount(enSerListType list);
uint16_t CHANNEL_GetAudioServiceCount(enSerListType list);
uint16_t CHANNEL_GetServiceCountByOriginalNetId(uint16_t netId);
// Key of the first original-list service of class 1, 2 or 3.
int CHANNEL_GetFirstService(ServiceKey *key);
int CHANNEL_GetFirstServiceByTunerParam(ServiceKey *key, const TunerBaseParam *tuning);

// Reconciling the monitor list with the original list.
int CHANNEL_IsMonitorListNeedUpdateToOriginalList(void);
int CHANNEL_UpdateMonitorListServiceInfoToOriginalList(void);

// The host-control tune: switches to the original-list service with these
// identifiers (the network id is not used).
void CHANNEL_ForceTune(uint16_t networkId, uint16_t originalNetworkId, uint16_t tsId,
                       uint16_t serviceId);

void CHANNEL_PrintServiceInfo(const dvb_service_t *service);

#ifdef __cplusplus
}
#endif

#endif
