// Counts and copies of the services of one tuning, for the scan's progress
// and the SI version monitor.
#include "channel_rules.h"
#include "channel_store.h"
#include "si/channel_list.h"

using namespace tavello::channel;

namespace {

// Checks the list type before locking, because head() gives null for an unknown type and the
// result is dereferenced here. An unknown list therefore counts as 0, just like an empty one.
template <typename Match> uint16_t countIn(const char *function, enSerListType list, Match match) {
    if (!isKnownList(list, function)) {
        return 0;
    }
    ListAccess access;
    return countServices(*access.head(list), match);
}

template <typename Match>
uint16_t countOnTuning(const char *function, const TunerBaseParam *tuning, enSerListType list,
                       Match match) {
    if (tuning == nullptr) {
        traceInvalidParameters(function);
        return 0;
    }
    // The tuning is copied before countIn takes the lock, so the whole walk compares against one
    // fixed value.
    const TunerBaseParam wanted = *tuning;
    return countIn(function, list, [&](const dvb_service_t &service) {
        return isOnTuning(service, wanted) && match(service);
    });
}

// Copies up to max matching services of the tuning, in list order.
template <typename Match>
int copyOnTuning(const char *function, dvb_service_t *array, uint16_t max,
                 const TunerBaseParam *tuning, enSerListType list, Match match) {
    if (array == nullptr || tuning == nullptr) {
        traceInvalidParameters(function);
        return -1;
    }
    if (!isKnownList(list, function)) {
        return -1;
    }
    ListAccess access;
    uint16_t copied = 0;
    // findService serves as a loop with an early exit: the lambda copies as it goes and returns
    // true once the array is full, and the node found is ignored. With max 2 and matches at nodes
    // 1, 3 and 5, the walk ends at node 3. With max 0 it ends at the first node and writes
    // nothing.
    findService(*access.head(list), [&](const dvb_service_t &service) {
        if (copied < max && isOnTuning(service, *tuning) && match(service)) {
            array[copied++] = service;
        }
        return copied >= max;
    });
    // 0 means the arguments were accepted, even when nothing matched. The number copied is not
    // reported, and array entries past it are left as they were.
    return 0;
}

} // namespace

extern "C" {

uint16_t CHANNEL_GetTVServiceCountByTunerParam(const TunerBaseParam *tuning, enSerListType list) {
    // __func__ is taken here so that a trace line names the public function and not the shared
    // helper.
    return countOnTuning(__func__, tuning, list, isTv);
}

uint16_t CHANNEL_GetAudioServiceCountByTunerParam(const TunerBaseParam *tuning,
                                                  enSerListType list) {
    return countOnTuning(__func__, tuning, list, isRadio);
}

int CHANNEL_GetTVServiceInfoByTunerParam(dvb_service_t *array, uint16_t max,
                                         const TunerBaseParam *tuning, enSerListType list) {
    return copyOnTuning(__func__, array, max, tuning, list, isTv);
}

int CHANNEL_GetAudioServiceInfoByTunerParam(dvb_service_t *array, uint16_t max,
                                            const TunerBaseParam *tuning, enSerListType list) {
    return copyOnTuning(__func__, array, max, tuning, list, isRadio);
}

uint16_t CHANNEL_GetServiceCountByTunerParam(const TunerBaseParam *tuning, enSerListType list) {
    return countOnTuning(__func__, tuning, list, isListed);
}

uint16_t CHANNEL_GetServiceCountByTunerAndT2Param(const TunerBaseParam *tuning, const uint8_t *t2,
                                                  enSerListType list) {
    // The PLP narrows the count only for a DVB-T2 tuning with t2 given; otherwise the result
    // equals that of CHANNEL_GetServiceCountByTunerParam. A null tuning only makes this false, and
    // countOnTuning then traces it and returns 0.
    const bool byPlp =
        tuning != nullptr && t2 != nullptr && tuning->m_bTunerType == TUNER_TYPE_DVBT2;
    return countOnTuning(__func__, tuning, list, [&](const dvb_service_t &service) {
        return isListed(service) && (!byPlp || isOnPlp(service, t2));
    });
}

uint16_t CHANNEL_GetTVServiceCount(enSerListType list) {
    return countIn(__func__, list, isTv);
}

uint16_t CHANNEL_GetAudioServiceCount(enSerListType list) {
    return countIn(__func__, list, isRadio);
}

} // extern "C"
