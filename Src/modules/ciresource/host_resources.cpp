// The host's resource rows: identifier, row order, initialisation order and
// the resource's handler. A row whose resource is not built yet keeps its
// identifier with a stand-in that refuses every session with 0xF1.
#include "app_proxy.h"

#include "ai_resource.h"
#include "ciresource/cas_resource.h"
#include "ciresource/hc_resource.h"
#include "ciresource/mmi.h"
#include "ciresource/sas_resource.h"
#include "dt_resource.h"
#include "rm_resource.h"

#include "runtime/sm_trace.h"

namespace {

int noInitialisation() {
    return 0;
}

// Refuses sessions as "exists but unavailable" and ignores everything else.
int unavailableResource(xmsg *msg) {
    if (msg->type != APP_OPEN_SS_REQ) {
        return 0;
    }
    xmsg answer{};
    answer.type = APP_OPEN_SS_RSP;
    answer.sndrcver = ITC_SNDRCVER(RM_TASK, RM_TASK);
    // Session number, connection and resource identifier are copied from the request, so the
    // refusal names the session it belongs to.
    answer.m_bd.app_open_rsp.ssnb = msg->m_bd.session_request.ssnb;
    answer.m_bd.app_open_rsp.status = SS_UNAVAILABLE;
    answer.m_bd.app_open_rsp.tcid = msg->m_bd.session_request.tcid;
    answer.m_bd.app_open_rsp.rtcid = 0;
    answer.m_bd.app_open_rsp.ressId = msg->m_bd.session_request.ressId;
    ITC_SendXmsg(&answer);
    return 0;
}

struct HostResource {
    uint32_t ressId;
    int initRank; // position in the initialisation order
    const char *initError;
    ress_init_t init;
    ress_handler_t on_message;
};

// The ranks must stay a permutation of 0 to 6. Position and rank differ on purpose: date-time sits
// at index 3 but has rank 1, so it starts before application information at index 1.
HostResource g_hostResources[HOST_RESOURCE_COUNT] = {
    {RESS_ID_RESOURCE_MANAGER, 0, "app_proxy_init() - rm init error\n", rm_init, rm_on_message},
    {RESS_ID_APPLICATION_INFO, 2, "app_proxy_init() - ai init errro\n", ai_init, ai_on_message},
    {RESS_ID_CA_SUPPORT, 3, "app_proxy_init() - cas init errro\n", cas_init, cas_on_message},
    {RESS_ID_DATE_TIME, 1, "app_proxy_init() - dt init errro\n", dt_init, dt_on_message},
    {RESS_ID_MMI, 4, "app_proxy_init() - mmi init errro\n", mmi_init, mmi_on_message},
    {RESS_ID_SAS, 5, "app_proxy_init() - sas init errro\n", SAS_Init, SAS_on_message},
    {RESS_ID_HOST_CONTROL, 6, "app_proxy_init() - hc init errro\n", hc_init, hc_on_message},
};

const HostResource &resourceOfRank(int rank) {
    for (const HostResource &resource : g_hostResources) {
        if (resource.initRank == rank) {
            return resource;
        }
    }
    // Reached only if no row has the rank; with a gap in the ranks, row 0 would be initialised a
    // second time.
    return g_hostResources[0];
}

} // namespace

namespace tavello::ciresource {

void fillHostRows(ress_t *rows) {
    for (int row = 0; row < HOST_RESOURCE_COUNT; ++row) {
        rows[row] = ress_t{};
        rows[row].ressId = g_hostResources[row].ressId;
        rows[row].isLocal = 1;
        rows[row].on_message = g_hostResources[row].on_message;
    }
}

bool initHostResources() {
    for (int rank = 0; rank < HOST_RESOURCE_COUNT; ++rank) {
        const HostResource &resource = resourceOfRank(rank);
        // Any result other than 0 stops the sequence, including the 1 that SAS_Init and hc_init
        // give on a repeated call. Resources started earlier are not undone.
        if (resource.init() != 0) {
            sm_trace_l4(TRACE_MOD_CI, "%s", resource.initError);
            return false;
        }
    }
    return true;
}

} // namespace tavello::ciresource

extern "C" int app_proxy_bind_host_resource(uint32_t ressId, ress_init_t init,
                                            ress_handler_t on_message) {
    for (HostResource &resource : g_hostResources) {
        if (resource.ressId == ressId) {
            resource.init = init != nullptr ? init : noInitialisation;
            resource.on_message = on_message != nullptr ? on_message : unavailableResource;
            return 0;
        }
    }
    return -1;
}
