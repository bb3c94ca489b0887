// Reconciling the original list with the monitor list that the SI version
// monitor collected from the stream being watched.
#include "channel_edits.h"
#include "channel_rules.h"
#include "psisi_context.h"
#include "runtime/sm_trace.h"
#include "si/channel_list.h"

using namespace tavello::channel;

namespace {

// The tuning in use, with the T2 pair in the order in which isOnPlp reads it.
struct CurrentTuning {
    TunerBaseParam tuning{};
    uint8_t t2[2] = {0, 0}; // PLP id, profile
};

// Read before the list lock is taken: the context belongs to another module.
CurrentTuning readCurrentTuning() {
    CurrentTuning current;
    PSISI_T2Para_t t2{};
    PSISI_GetCurTunerPara(&current.tuning);
    PSISI_GetCurT2Para(&t2);
    current.t2[0] = t2.m_bPlpId;
    current.t2[1] = t2.m_bProfile;
    return current;
}

// Several PLPs can share one DVB-T2 frequency, so there the count is narrowed by PLP id and
// profile as well; for other tuner types frequency and tuner type are enough.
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
    // The transport stream id is left out of the match because it is one of the values that may
    // have changed. An unknown service is not added.
    ServiceNode *node = findService(original, [&](const dvb_service_t &service) {
        return service.m_stService.m_dwNetId == key.m_dwNetId &&
               service.m_stService.m_dwServiceId == key.m_dwServiceId;
    });
    if (node == nullptr) {
        return;
    }
    dvb_service_t &service = node->service;
    if (key.m_dwTsId != 0 && key.m_dwTsId != service.m_stService.m_dwTsId) {
        // Looked up while the record still has its old stream id; once changed, the record would
        // itself be an entry of the new stream with the old frequency.
        const TunerBaseParam stream = tuningOfStream(original, key.m_dwTsId, key.m_dwNetId);
        service.m_stService.m_dwTsId = key.m_dwTsId;
        // Frequency 0 means that no tuning is known for the new stream: the id changes, but the
        // old frequency and tuner type stay.
        if (stream.m_dwFrequency != 0) {
            service.m_stService.m_dwFrqn = stream.m_dwFrequency;
            service.m_stService.m_bTunerType = stream.m_bTunerType;
        }
    }
    if (update.m_bSerType != kClassUndescribed && update.m_bSerType != service.m_bSerType) {
        service.m_bSerType = update.m_bSerType;
    }
    // A number is only ever set or replaced here; an update without one leaves the known number in
    // place.
    if (update.m_bIsLcnValid == 1) {
        service.m_bIsLcnValid = 1;
        service.m_dwLcn = update.m_dwLcn;
    }
}

} // namespace

extern "C" {

// Compares the counts first and the contents second; 1 asks for an update, 0 means the lists
// agree.
int CHANNEL_IsMonitorListNeedUpdateToOriginalList(void) {
    const CurrentTuning current = readCurrentTuning();
    const uint16_t originalCount = originalCountOf(current);
    const uint16_t monitorCount = CHANNEL_GetServiceCount(SER_LIST_MONITOR);
    // The comparison further down only looks for monitor services in the original list, so a
    // service that left the stream shows up here alone: with 5 original and 4 unchanged monitor
    // services, only the count differs.
    if (originalCount != monitorCount) {
        sm_trace_l4(TRACE_MOD_CHANNEL,
                    "CHANNEL_IsMonitorListNeedUpdateToOriginalList(), count difference%d %d. \r\n",
                    originalCount, monitorCount);
        return 1;
    }
    // Taken only now because CHANNEL_GetServiceCount opens a ListAccess of its own.
    ListAccess access;
    ServiceNode *monitor = *access.head(SER_LIST_MONITOR);
    ServiceNode *original = *access.head(SER_LIST_ORIGINAL);
    if (monitor == nullptr) {
        return 0;
    }
    if (original == nullptr) {
        return 1;
    }
    // Invalid monitor records do not ask for an update by themselves; their partial data is
    // applied when an update runs for another reason.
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
    // The first valid record with a frequency gives the tuning for the whole monitor list. Without
    // one nothing is invalidated, but the records are still gone through below.
    ServiceNode *tuned = findService(monitor, [](const dvb_service_t &service) {
        return service.m_bIsVaild == 1 && service.m_stService.m_dwFrqn != 0;
    });
    if (tuned != nullptr) {
        TunerBaseParam tuning{};
        tuning.m_dwFrequency = tuned->service.m_stService.m_dwFrqn;
        tuning.m_bTunerType = tuned->service.m_stService.m_bTunerType;
        const bool t2 = tuning.m_bTunerType == TUNER_TYPE_DVBT2;
        // Has to come before the merge, since afterwards it would also cover the records just
        // merged on this tuning. The PLP pair is passed for DVB-T2 only.
        invalidateOnTuning(*original, tuning, t2 ? current.t2 : nullptr);
    }
    // *original is read anew in each round, so if mergeService changes the head through the
    // pointer, the next partial update searches from the new one.
    for (ServiceNode *node = monitor; node != nullptr; node = node->next) {
        if (node->service.m_bIsVaild == 1) {
            mergeService(original, node->service);
        } else {
            applyPartialUpdate(*original, node->service);
        }
    }
    return 0;
}

} // extern "C"
