// Merging, invalidating and removing services, and reconciling the
// original list with the monitor list that the SI version monitor collected
// from the stream being watched.
#include "channel_rules.h"
#include "channel_store.h"
#include "psisi_context.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"
#include "si/channel_list.h"

namespace tavello::channel {

namespace {

bool isT2(uint8_t tunerType) {
    return tunerType == TUNER_TYPE_DVBT2;
}

// The match is exact, with no tolerance, so record and tuning must hold the frequency in the same
// unit and rounding.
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
    // Under a DVB-T2 tuning the PLP narrows only the DVB-T2 records: a DVB-T record on the
    // frequency matches whatever t2 says.
    if (isT2(tuning.m_bTunerType)) {
        return type == TUNER_TYPE_DVBT || (isT2(type) && (t2 == nullptr || isOnPlp(service, t2)));
    }
    // A DVB-T tuning names no PLP, so DVB-T2 records on its frequency match too; any other tuner
    // type matches only itself.
    return type == tuning.m_bTunerType || (tuning.m_bTunerType == TUNER_TYPE_DVBT && isT2(type));
}

// Unlike invalidatedBy, this takes no PLP: a DVB-T or DVB-T2 tuning matches the records of both
// types on its frequency, whatever their PLP.
bool removedBy(const dvb_service_t &service, const TunerBaseParam &tuning) {
    const uint8_t type = service.m_stService.m_bTunerType;
    const uint8_t tuningType = tuning.m_bTunerType;
    return onFrequency(service, tuning) &&
           (type == tuningType || (isT2(type) && tuningType == TUNER_TYPE_DVBT) ||
            (type == TUNER_TYPE_DVBT && isT2(tuningType)));
}

// Needs a DVB-T2 tuning and a non-null t2, which the caller ensures. DVB-T2 records on another PLP
// of the frequency stay, while DVB-T records go because they cannot be told apart by PLP.
bool removedByPlp(const dvb_service_t &service, const TunerBaseParam &tuning, const uint8_t *t2) {
    const uint8_t type = service.m_stService.m_bTunerType;
    return onFrequency(service, tuning) &&
           ((type == tuning.m_bTunerType && isOnPlp(service, t2)) || type == TUNER_TYPE_DVBT);
}

// Each entry takes four bytes and starts with the big-endian program number; the other two bytes
// are not looked at. Entry 2 is read at offset 8, and bytes 00 65 there give program 101. With a
// count of 0 the entries are never touched, so they may be null.
bool listsProgram(const uint8_t *entries, uint16_t count, uint16_t programNumber) {
    constexpr uint32_t kEntryBytes = 4;
    for (uint16_t i = 0; i < count; ++i) {
        if (SM_ReadU16BE(entries + i * kEntryBytes) == programNumber) {
            return true;
        }
    }
    return false;
}

// Clears the valid flag of the services of the tuning; t2 (PLP id,
// profile) narrows a DVB-T2 tuning to one PLP, null takes every PLP.
void invalidateOnTuning(ServiceNode *first, const TunerBaseParam &tuning, const uint8_t *t2) {
    for (ServiceNode *node = first; node != nullptr; node = node->next) {
        if (invalidatedBy(node->service, tuning, t2)) {
            // The node stays linked; CHANNEL_FreeServiceInfoIfInvalid is what takes such records
            // out.
            node->service.m_bIsVaild = 0;
        }
    }
}

// Frequency and tuner type of the first valid record of the stream; zero
// when there is none.
TunerBaseParam tuningOfStream(const ServiceNode *first, uint16_t tsId, uint16_t netId) {
    // Starts zeroed, so a frequency of 0 tells the caller that no valid record was found.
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

struct CurrentTuning {
    TunerBaseParam tuning{};
    uint8_t t2[2] = {0, 0}; // PLP id, profile
};

// Read before the list lock is taken: the context belongs to another module.
CurrentTuning readCurrentTuning() {
    CurrentTuning current;
    PSISI_T2Para_t t2{};
    // Both structures are zeroed above, so a getter that fills nothing in leaves zeros rather than
    // stray values.
    PSISI_GetCurTunerPara(&current.tuning);
    PSISI_GetCurT2Para(&t2);
    current.t2[0] = t2.m_bPlpId;
    current.t2[1] = t2.m_bProfile;
    return current;
}

// Counts only what the tuner is on now, narrowed to the PLP for DVB-T2, because the monitor list
// is compared with that part of the original list.
uint16_t originalCountOf(const CurrentTuning &current) {
    if (current.tuning.m_bTunerType == TUNER_TYPE_DVBT2) {
        return CHANNEL_GetServiceCountByTunerAndT2Param(&current.tuning, current.t2,
                                                        SER_LIST_ORIGINAL);
    }
    return CHANNEL_GetServiceCountByTunerParam(&current.tuning, SER_LIST_ORIGINAL);
}

bool hasSameInfo(ServiceNode *original, const dvb_service_t &service) {
    return findService(original, [&](const dvb_service_t &candidate) {
               return isSameServiceInfo(service, candidate);
           }) != nullptr;
}

// What an invalid monitor record still tells about a known service: its
// transport stream, class and channel number.
void applyPartialUpdate(ServiceNode *original, const dvb_service_t &update) {
    const ServiceKey &key = update.m_stService;
    // The transport stream is left out of the match, since it is one of the values the update may
    // change.
    ServiceNode *node = findService(original, [&](const dvb_service_t &service) {
        return service.m_stService.m_dwNetId == key.m_dwNetId &&
               service.m_stService.m_dwServiceId == key.m_dwServiceId;
    });
    // A partial record never adds a service; it only amends one already listed.
    if (node == nullptr) {
        return;
    }
    dvb_service_t &service = node->service;
    if (key.m_dwTsId != 0 && key.m_dwTsId != service.m_stService.m_dwTsId) {
        // Looked up before the new stream id is stored: afterwards this node could itself match
        // the new id and hand back its own old frequency.
        const TunerBaseParam stream = tuningOfStream(original, key.m_dwTsId, key.m_dwNetId);
        service.m_stService.m_dwTsId = key.m_dwTsId;
        // Without a valid record of the new stream, the service keeps its old frequency and tuner
        // type.
        if (stream.m_dwFrequency != 0) {
            service.m_stService.m_dwFrqn = stream.m_dwFrequency;
            service.m_stService.m_bTunerType = stream.m_bTunerType;
        }
    }
    if (update.m_bSerType != kClassUndescribed && update.m_bSerType != service.m_bSerType) {
        service.m_bSerType = update.m_bSerType;
    }
    // A channel number is taken over only when the update has one; its absence does not clear the
    // stored number.
    if (update.m_bIsLcnValid == 1) {
        service.m_bIsLcnValid = 1;
        service.m_dwLcn = update.m_dwLcn;
    }
}

} // namespace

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
    // The chain is detached under the lock and freed after it is released, so the lock is held
    // only for the pointer swap.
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
    // A null table with a count of 0 is accepted and lists nothing, so every monitor record on the
    // current frequency is removed.
    if (patEntries == nullptr && count != 0) {
        traceInvalidParameters(__func__);
        return -1;
    }
    TunerBaseParam current{};
    PSISI_GetCurTunerPara(&current);
    ListAccess access;
    removeServices(access.head(SER_LIST_MONITOR), [&](const dvb_service_t &service) {
        const ServiceKey &key = service.m_stService;
        // All three ids must agree. If the table of stream 1, network 9 lists program 101, then on
        // the current frequency 1/9/101 stays, while 1/9/102 and 2/9/101 go. Records on other
        // frequencies stay in any case.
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
    // Without a PLP, or for another tuner type, the removal falls back to the whole frequency;
    // this also keeps null away from removedByPlp.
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
    // Success does not mean the stream was found: the caller has to test the frequency in out for
    // 0.
    return 0;
}

int CHANNEL_IsMonitorListNeedUpdateToOriginalList(void) {
    const CurrentTuning current = readCurrentTuning();
    const uint16_t originalCount = originalCountOf(current);
    const uint16_t monitorCount = CHANNEL_GetServiceCount(SER_LIST_MONITOR);
    // A differing number of services already answers the question, so the records are compared
    // only when the counts agree.
    if (originalCount != monitorCount) {
        sm_trace_l4(TRACE_MOD_CHANNEL,
                    "CHANNEL_IsMonitorListNeedUpdateToOriginalList(), count difference%d %d. \r\n",
                    originalCount, monitorCount);
        return 1;
    }
    ListAccess access;
    ServiceNode *monitor = *access.head(SER_LIST_MONITOR);
    ServiceNode *original = *access.head(SER_LIST_ORIGINAL);
    if (monitor == nullptr) {
        return 0;
    }
    if (original == nullptr) {
        return 1;
    }
    // Only valid monitor records are checked, and one without an equal anywhere in the original
    // list is enough to ask for an update.
    ServiceNode *changed = findService(monitor, [&](const dvb_service_t &service) {
        return service.m_bIsVaild == 1 && !hasSameInfo(original, service);
    });
    if (changed != nullptr) {
        sm_trace_l4(TRACE_MOD_CHANNEL,
                    "CHANNEL_IsMonitorListNeedUpdateToOriginalList() -info different. \r\n");
        return 1;
    }
    return 0;
}

int CHANNEL_UpdateMonitorListServiceInfoToOriginalList(void) {
    const CurrentTuning current = readCurrentTuning();
    ListAccess access;
    ServiceNode *monitor = *access.head(SER_LIST_MONITOR);
    ServiceNode **original = access.head(SER_LIST_ORIGINAL);
    // Frequency and tuner type come from the monitor list itself, the PLP from the current tuner.
    // With no such record nothing is invalidated.
    ServiceNode *tuned = findService(monitor, [](const dvb_service_t &service) {
        return service.m_bIsVaild == 1 && service.m_stService.m_dwFrqn != 0;
    });
    if (tuned != nullptr) {
        TunerBaseParam tuning{};
        tuning.m_dwFrequency = tuned->service.m_stService.m_dwFrqn;
        tuning.m_bTunerType = tuned->service.m_stService.m_bTunerType;
        const bool t2 = tuning.m_bTunerType == TUNER_TYPE_DVBT2;
        // Has to run before the merge loop, or it would clear the flags of the records just merged
        // on this tuning.
        invalidateOnTuning(*original, tuning, t2 ? current.t2 : nullptr);
    }
    for (ServiceNode *node = monitor; node != nullptr; node = node->next) {
        if (node->service.m_bIsVaild == 1) {
            mergeService(original, node->service);
        } else {
            // The head is read afresh for each record, since a merge into an empty list changes
            // it.
            applyPartialUpdate(*original, node->service);
        }
    }
    return 0;
}

} // extern "C"
