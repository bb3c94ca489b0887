// Merging, invalidating and removing services.
#include "channel_edits.h"

#include "channel_rules.h"
#include "psisi_context.h"
#include "runtime/sm_bytes.h"

namespace tavello::channel {

namespace {

bool isT2(uint8_t tunerType) {
    return tunerType == TUNER_TYPE_DVBT2;
}

bool onFrequency(const dvb_service_t &service, const TunerBaseParam &tuning) {
    return service.m_stService.m_dwFrqn == tuning.m_dwFrequency;
}

// A DVB-T2 tuning also covers what a lock without DVB-T2 information found
// on its frequency.
bool invalidatedBy(const dvb_service_t &service, const TunerBaseParam &tuning, const uint8_t *t2) {
    const uint8_t type = service.m_stService.m_bTunerType;
    if (!onFrequency(service, tuning)) {
        return false;
    }
    if (isT2(tuning.m_bTunerType)) {
        return type == TUNER_TYPE_DVBT || (isT2(type) && (t2 == nullptr || isOnPlp(service, t2)));
    }
    return type == tuning.m_bTunerType || (tuning.m_bTunerType == TUNER_TYPE_DVBT && isT2(type));
}

bool removedBy(const dvb_service_t &service, const TunerBaseParam &tuning) {
    const uint8_t type = service.m_stService.m_bTunerType;
    const uint8_t tuningType = tuning.m_bTunerType;
    return onFrequency(service, tuning) &&
           (type == tuningType || (isT2(type) && tuningType == TUNER_TYPE_DVBT) ||
            (type == TUNER_TYPE_DVBT && isT2(tuningType)));
}

bool removedByPlp(const dvb_service_t &service, const TunerBaseParam &tuning, const uint8_t *t2) {
    const uint8_t type = service.m_stService.m_bTunerType;
    return onFrequency(service, tuning) &&
           ((type == tuning.m_bTunerType && isOnPlp(service, t2)) || type == TUNER_TYPE_DVBT);
}

bool listsProgram(const uint8_t *entries, uint16_t count, uint16_t programNumber) {
    constexpr uint32_t kEntryBytes = 4;
    for (uint16_t i = 0; i < count; ++i) {
        if (SM_ReadU16BE(entries + i * kEntryBytes) == programNumber) {
            return true;
        }
    }
    return false;
}

} // namespace

void invalidateOnTuning(ServiceNode *first, const TunerBaseParam &tuning, const uint8_t *t2) {
    for (ServiceNode *node = first; node != nullptr; node = node->next) {
        if (invalidatedBy(node->service, tuning, t2)) {
            node->service.m_bIsVaild = 0;
        }
    }
}

TunerBaseParam tuningOfStream(const ServiceNode *first, uint16_t tsId, uint16_t netId) {
    TunerBaseParam tuning{};
    for (const ServiceNode *node = first; node != nullptr; node = node->next) {
        const ServiceKey &key = node->service.m_stService;
        if (node->service.m_bIsVaild == 1 && key.m_dwTsId == tsId && key.m_dwNetId == netId) {
            tuning.m_dwFrequency = key.m_dwFrqn;
            tuning.m_bTunerType = key.m_bTunerType;
            break;
        }
    }
    return tuning;
}

} // namespace tavello::channel

using namespace tavello::channel;

extern "C" {

int CHANNEL_UpdateServiceInfoToList(const dvb_service_t *service, enSerListType list) {
    if (!acceptsArguments(service, list, __func__)) {
        return -1;
    }
    ListAccess access;
    return mergeService(access.head(list), *service);
}

int CHANNEL_SetOrgServiceInvalidByTunerParam(const TunerBaseParam *tuning) {
    if (tuning == nullptr) {
        traceInvalidParameters(__func__);
        return -1;
    }
    ListAccess access;
    invalidateOnTuning(*access.head(SER_LIST_ORIGINAL), *tuning, nullptr);
    return 0;
}

void CHANNEL_FreeServiceInfoList(enSerListType list) {
    if (!isKnownList(list, __func__)) {
        return;
    }
    ServiceNode *first = nullptr;
    {
        ListAccess access;
        first = *access.head(list);
        *access.head(list) = nullptr;
    }
    freeNodes(first);
}

void CHANNEL_FreeServiceInfoIfInvalid(enSerListType list) {
    if (!isKnownList(list, __func__)) {
        return;
    }
    ListAccess access;
    removeServices(access.head(list),
                   [](const dvb_service_t &service) { return service.m_bIsVaild != 1; });
}

int CHANNEL_FreeServiceInfoByPAT(const uint8_t *patEntries, uint16_t count, uint16_t tsId,
                                 uint16_t netId) {
    if (patEntries == nullptr && count != 0) {
        traceInvalidParameters(__func__);
        return -1;
    }
    TunerBaseParam current{};
    PSISI_GetCurTunerPara(&current);
    ListAccess access;
    removeServices(access.head(SER_LIST_MONITOR), [&](const dvb_service_t &service) {
        const ServiceKey &key = service.m_stService;
        const bool listed = key.m_dwTsId == tsId && key.m_dwNetId == netId &&
                            listsProgram(patEntries, count, key.m_dwServiceId);
        return key.m_dwFrqn == current.m_dwFrequency && !listed;
    });
    return 0;
}

int CHANNEL_FreeServiceInfoListByTunerParam(const TunerBaseParam *tuning) {
    if (tuning == nullptr) {
        traceInvalidParameters(__func__);
        return -1;
    }
    ListAccess access;
    removeServices(access.head(SER_LIST_ORIGINAL),
                   [&](const dvb_service_t &service) { return removedBy(service, *tuning); });
    return 0;
}

int CHANNEL_FreeServiceInfoListByTunerAndT2Param(const TunerBaseParam *tuning, const uint8_t *t2) {
    if (tuning == nullptr) {
        traceInvalidParameters(__func__);
        return -1;
    }
    if (t2 == nullptr || tuning->m_bTunerType != TUNER_TYPE_DVBT2) {
        return CHANNEL_FreeServiceInfoListByTunerParam(tuning);
    }
    ListAccess access;
    removeServices(access.head(SER_LIST_ORIGINAL), [&](const dvb_service_t &service) {
        return removedByPlp(service, *tuning, t2);
    });
    return 0;
}

int CHANNEL_GetTunerParamByTsIdAndNetId(TunerBaseParam *out, uint16_t tsId, uint16_t netId,
                                        enSerListType list) {
    if (!acceptsArguments(out, list, __func__)) {
        return -1;
    }
    ListAccess access;
    *out = tuningOfStream(*access.head(list), tsId, netId);
    return 0;
}

} // extern "C"
