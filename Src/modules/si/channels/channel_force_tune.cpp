// Start of the service lists and the host-control tune: the module in the
// stick asks for a service by its identifiers.
#include "channel_store.h"
#include "ciresource/hc_resource.h"
#include "runtime/event.h"
#include "runtime/sm_trace.h"
#include "si/channel_list.h"
#include "si/zapper.h"

using namespace tavello::channel;

extern "C" {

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
    if (CHANNEL_ServiceInfoGet(&key, &found, SER_LIST_ORIGINAL) != 0) {
        sm_trace_l4(TRACE_MOD_CHANNEL, "CHANNEL_ForceTune()- Get frequece failed. \r\n");
        return;
    }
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

} // extern "C"
