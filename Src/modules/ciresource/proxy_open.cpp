// Which resource serves a module's session request: a host resource through
// a proxy session, a module that offers it (the session layer routes), or a
// refusal.
#include "app_proxy.h"

#include "runtime/sm_trace.h"

namespace {

using namespace tavello::ciresource;

bool isPrivate(uint32_t ressId) {
    return (ressId & RESS_ID_PRIVATE_MASK) == RESS_ID_PRIVATE_MASK;
}

// A private identifier matches only exactly; a public one by class and type.
bool matches(uint32_t rowId, uint32_t requested) {
    return rowId == requested ||
           (!isPrivate(requested) &&
            (rowId & RESS_ID_CLASS_TYPE_MASK) == (requested & RESS_ID_CLASS_TYPE_MASK));
}

int findResourceRow(uint32_t requested) {
    for (int row = 0; row < RESS_TABLE_ROWS; ++row) {
        if (ress_table[row].ressId != 0 && matches(ress_table[row].ressId, requested)) {
            return row;
        }
    }
    return -1;
}

bool newerVersionThan(uint32_t requested, uint32_t rowId) {
    return !isPrivate(requested) &&
           (requested & RESS_ID_VERSION_MASK) > (rowId & RESS_ID_VERSION_MASK);
}

// A full session table is answered, so the module's session does not hang.
void openHostSession(const itc_session_request_t &request, int row) {
    const uint32_t rowId = ress_table[row].ressId;
    proxy_sess_t *session = claimProxySession(request.ssnb, request.tcid, (uint8_t)row);
    if (session == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "proxy_on_rcv_rm_open_ss_req() - proxy sess table exausted, "
                                  "refuse this request\r\n");
        answerOpenRequest(request.ssnb, SS_UNAVAILABLE, 0, rowId);
        return;
    }
    sm_trace_l8(TRACE_MOD_CI,
                "proxy_on_rcv_rm_open_ss_req() - dispatch APP_OPEN_SS_REQ to resource entity\r\n");
    xmsg open{};
    open.type = APP_OPEN_SS_REQ;
    open.m_bd.session_request = request;
    callResource((uint8_t)row, open);
}

} // namespace

namespace tavello::ciresource {

void onOpenSessionRequest(const xmsg &msg) {
    const itc_session_request_t &request = msg.m_bd.session_request;
    const int row = findResourceRow(request.ressId);
    if (row < 0) {
        sm_trace_l4(TRACE_MOD_CI, "proxy_on_rcv_rm_open_ss_req() - not found ressId=0x%08X\r\n",
                    request.ressId);
        answerOpenRequest(request.ssnb, SS_NOT_ALLOCATED, 0, request.ressId);
        return;
    }
    const ress_t &resource = ress_table[row];
    if (newerVersionThan(request.ressId, resource.ressId)) {
        answerOpenRequest(request.ssnb, SS_LOWER_VERSION, 0, resource.ressId);
    } else if (resource.isLocal == 0) {
        answerOpenRequest(request.ssnb, SS_OK, resource.tcid, resource.ressId);
    } else {
        openHostSession(request, row);
    }
}

} // namespace tavello::ciresource
