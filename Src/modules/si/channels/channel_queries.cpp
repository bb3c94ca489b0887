// Look-ups and the user interface's queries over the listed services.
#include "channel_rules.h"
#include "channel_store.h"
#include "si/channel_list.h"

#include <cstring>

using namespace tavello::channel;

namespace {

// Copies the service number index among those that match; -1 past the end.
template <typename Match>
int copyNth(ServiceNode *first, Match match, uint16_t index, dvb_service_t *out) {
    uint16_t seen = 0;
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

uint16_t CHANNEL_GetServiceCount(enSerListType list) {
    if (!isKnownList(list, __func__)) {
        return 0;
    }
    ListAccess access;
    return countServices(*access.head(list), isListed);
}

int CHANNEL_GetNextServiceInfoFromList(dvb_service_t *out, uint16_t index) {
    if (out == nullptr) {
        traceInvalidParameters(__func__);
        return -1;
    }
    ListAccess access;
    return copyNth(*access.head(SER_LIST_ORIGINAL), isListed, index, out);
}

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
    auto onFrequency = [&](const dvb_service_t &service) {
        return service.m_stService.m_dwFrqn == frequency && isListed(service);
    };
    return copyNth(*access.head(SER_LIST_ORIGINAL), onFrequency, index, out);
}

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

int CHANNEL_ServiceInfoGetByServiceIdAndNetId(uint16_t serviceId, uint16_t netId,
                                              dvb_service_t *out, enSerListType list) {
    return copyFirst(__func__, list, out, [&](const dvb_service_t &service) {
        return service.m_stService.m_dwServiceId == serviceId &&
               service.m_stService.m_dwNetId == netId;
    });
}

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
