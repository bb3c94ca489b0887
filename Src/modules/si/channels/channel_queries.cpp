// Look-ups and the user interface's queries over the listed services, and
// the tune the module in the stick asks for by a service's identifiers
// (host control), registered when the lists start.
#include "channel_rules.h"
#include "channel_store.h"
#include "ciresource/hc_resource.h"
#include "runtime/event.h"
#include "runtime/sm_trace.h"
#include "si/channel_list.h"
#include "si/zapper.h"

#include <cstring>

using namespace tavello::channel;

namespace {

// Copies the service number index among those that match; -1 past the end.
template <typename Match>
int copyNth(ServiceNode *first, Match match, uint16_t index, dvb_service_t *out) {
    uint16_t seen = 0;
    // seen goes up only for services that match, because && skips the right side otherwise. For
    // match, no match, match and index 1, the first compares 0 with 1, the second is passed over
    // and the third compares 1 with 1 and is copied.
    ServiceNode *node = findService(
        first, [&](const dvb_service_t &service) { return match(service) && seen++ == index; });
    if (node == nullptr) {
        return -1;
    }
    *out = node->service;
    return 0;
}

// Copies the first service that matches; -1 when none.
template <typename Match>
int copyFirst(const char *function, enSerListType list, dvb_service_t *out, Match match) {
    // The arguments are checked before the list is opened, and the record is copied while access
    // is still held. On -1 the caller's record is not written by the search.
    if (!acceptsArguments(out, list, function)) {
        return -1;
    }
    ListAccess access;
    ServiceNode *node = findService(*access.head(list), match);
    if (node == nullptr) {
        return -1;
    }
    *out = node->service;
    return 0;
}

} // namespace

extern "C" {

// Starts with an empty original list and registers CHANNEL_ForceTune for host control, so requests
// find nothing until services have been added.
int CHANNEL_Init(void) {
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    hc_set_tune_callback(CHANNEL_ForceTune);
    return 0;
}

void CHANNEL_ForceTune(uint16_t networkId, uint16_t originalNetworkId, uint16_t tsId,
                       uint16_t serviceId) {
    (void)networkId;
    // Frequency 0 matches the service on whatever frequency it was found.
    ServiceKey key{};
    key.m_dwNetId = originalNetworkId;
    key.m_dwTsId = tsId;
    key.m_dwServiceId = serviceId;
    dvb_service_t found{};
    // When the same identifiers are listed on two frequencies, the first record in list order
    // wins. A failed look-up sends neither message.
    if (CHANNEL_ServiceInfoGet(&key, &found, SER_LIST_ORIGINAL) != 0) {
        sm_trace_l4(TRACE_MOD_CHANNEL, "CHANNEL_ForceTune()- Get frequece failed. \r\n");
        return;
    }
    // Both messages carry the key of the record found, with its frequency and tuner type, and not
    // the search key, where these are 0.
    EVENT_SendEvent(EVENT_FORCE_TUNE, &found.m_stService, sizeof(ServiceKey));
    ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &found.m_stService, sizeof(ServiceKey));
}

void CHANNEL_PrintServiceInfo(const dvb_service_t *service) {
    if (service == nullptr) {
        traceInvalidParameters(__func__);
        return;
    }
    const ServiceKey &key = service->m_stService;
    sm_trace_l8(TRACE_MOD_CHANNEL,
                "service onid %u tsid %u sid %u tuner %u freq %u valid %u class %u lcn %u\r\n",
                key.m_dwNetId, key.m_dwTsId, key.m_dwServiceId, key.m_bTunerType, key.m_dwFrqn,
                service->m_bIsVaild, service->m_bSerType, service->m_dwLcn);
}

// Counts listed services only, so invalid records and data services are left out. An unknown list
// gives 0, just like an empty one.
uint16_t CHANNEL_GetServiceCount(enSerListType list) {
    if (!isKnownList(list, __func__)) {
        return 0;
    }
    ListAccess access;
    return countServices(*access.head(list), isListed);
}

// Keeps no position between calls: the caller passes 0, 1, 2 and so on until -1, and each call
// searches from the head. The numbering is that of CHANNEL_GetServiceCount for the original list,
// but access ends with each call, so a change to the list in between can shift it.
int CHANNEL_GetNextServiceInfoFromList(dvb_service_t *out, uint16_t index) {
    if (out == nullptr) {
        traceInvalidParameters(__func__);
        return -1;
    }
    ListAccess access;
    return copyNth(*access.head(SER_LIST_ORIGINAL), isListed, index, out);
}

// The frequency must be equal to the last digit, and the tuner type plays no part.
uint16_t CHANNEL_GetServiceCountByFrequence(uint32_t frequency, enSerListType list) {
    if (!isKnownList(list, __func__)) {
        return 0;
    }
    ListAccess access;
    return countServices(*access.head(list), [&](const dvb_service_t &service) {
        return service.m_stService.m_dwFrqn == frequency && isListed(service);
    });
}

int CHANNEL_GetNextServiceInfoFromListByFreq(dvb_service_t *out, uint32_t frequency,
                                             uint16_t index) {
    if (out == nullptr) {
        traceInvalidParameters(__func__);
        return -1;
    }
    ListAccess access;
    // The same condition as in CHANNEL_GetServiceCountByFrequence, so the indexes 0 to count - 1
    // are valid for the original list while it stays unchanged.
    auto onFrequency = [&](const dvb_service_t &service) {
        return service.m_stService.m_dwFrqn == frequency && isListed(service);
    };
    return copyNth(*access.head(SER_LIST_ORIGINAL), onFrequency, index, out);
}

// Searches all records, including invalid ones that the counts leave out. A key with frequency 0
// takes the first record with the same identifiers.
int CHANNEL_ServiceInfoGet(const ServiceKey *key, dvb_service_t *out, enSerListType list) {
    if (key == nullptr) {
        traceInvalidParameters(__func__);
        return -1;
    }
    const ServiceKey wanted = *key;
    return copyFirst(__func__, list, out, [&](const dvb_service_t &service) {
        return isSameService(service.m_stService, wanted);
    });
}

// Neither transport stream nor frequency is compared, so for a service carried on several streams
// the first record in list order is returned.
int CHANNEL_ServiceInfoGetByServiceIdAndNetId(uint16_t serviceId, uint16_t netId,
                                              dvb_service_t *out, enSerListType list) {
    return copyFirst(__func__, list, out, [&](const dvb_service_t &service) {
        return service.m_stService.m_dwServiceId == serviceId &&
               service.m_stService.m_dwNetId == netId;
    });
}

// Invalid records count as present too. A null key or an unknown list gives 0, the same answer as
// for a service that is absent.
int CHANNEL_IsServiceInList(const ServiceKey *key, enSerListType list) {
    if (key == nullptr) {
        traceInvalidParameters(__func__);
        return 0;
    }
    if (!isKnownList(list, __func__)) {
        return 0;
    }
    ListAccess access;
    return findService(*access.head(list),
                       [&](const dvb_service_t &service) {
                           return isSameService(service.m_stService, *key);
                       }) != nullptr
               ? 1
               : 0;
}

// Works on the two records alone and opens no list; the network ids are not compared.
int CHANNEL_IsServiceInSameTs(const dvb_service_t *a, const dvb_service_t *b) {
    if (a == nullptr || b == nullptr) {
        traceInvalidParameters(__func__);
        return 0;
    }
    return isSameTs(a->m_stService, b->m_stService) ? 1 : 0;
}

uint16_t CHANNEL_GetServiceCountByOriginalNetId(uint16_t netId) {
    ListAccess access;
    return countServices(*access.head(SER_LIST_ORIGINAL), [&](const dvb_service_t &service) {
        return service.m_stService.m_dwNetId == netId && isListed(service);
    });
}

// Tests the class alone, not validity or channel number, so the result need not be the service
// that CHANNEL_GetNextServiceInfoFromList returns for index 0. The key is written only on success.
int CHANNEL_GetFirstService(ServiceKey *key) {
    if (key == nullptr) {
        traceInvalidParameters(__func__);
        return -1;
    }
    dvb_service_t found{};
    if (copyFirst(__func__, SER_LIST_ORIGINAL, &found, hasWatchableClass) != 0) {
        return -1;
    }
    *key = found.m_stService;
    return 0;
}

int CHANNEL_GetFirstServiceByTunerParam(ServiceKey *key, const TunerBaseParam *tuning) {
    if (key == nullptr || tuning == nullptr) {
        traceInvalidParameters(__func__);
        return -1;
    }
    dvb_service_t found{};
    // Frequency and tuner type decide, not the PLP: on DVB-T2 the first watchable service of any
    // PLP on that frequency is taken.
    auto onTuning = [&](const dvb_service_t &service) {
        return isOnTuning(service, *tuning) && hasWatchableClass(service);
    };
    if (copyFirst(__func__, SER_LIST_ORIGINAL, &found, onTuning) != 0) {
        return -1;
    }
    *key = found.m_stService;
    return 0;
}

} // extern "C"
