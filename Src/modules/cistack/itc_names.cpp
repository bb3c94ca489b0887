// Names of message types and task addresses, for the stack's trace lines.
#include "cistack/itc.h"
#include "itc_caller.h"

#include "runtime/sm_task.h"

namespace {

// Turns numeric codes into fixed strings for trace output. Message types are looked up by a linear
// scan of one table, task addresses by a switch, and both fall back to a placeholder string, so a
// caller can print the result without a null check. currentCaller builds on the address lookup to
// pair the running task's id with its name.
struct XmsgName {
    uint8_t code;
    const char *name;
};

// The rows 0x80-0x96 name transport and session PDU tags; they are no xmsg
// types but share the table so that PDU traces can name their tags.
const XmsgName kXmsgNames[] = {
    {0x01, "PH_INSERT"},
    {0x02, "PH_DATA"},
    {0x03, "PH_ERROR"},
    {0x04, "PH_EXTRACT"},
    {0x11, "LN_CONNECT"},
    {0x12, "LN_DISCONNECT"},
    {0x13, "LPDU"},
    {0x14, "LN_ERROR"},
    {0x15, "LN_ACK"},
    {0x21, "TP_CONNECT"},
    {0x22, "TP_DISCONNECT"},
    {0x23, "TPDU"},
    {0x31, "SS_TC_CREATED"},
    {0x32, "SS_DELETE_TC"},
    {0x33, "SS_TC_DELETED"},
    {0x34, "SPDU"},
    {0x35, "RCVSPDU"},
    {0x41, "RM_TC_CREATED"},
    {0x42, "RM_OPEN_SS_REQ"},
    {0x43, "RM_OPEN_SS_RSP"},
    {0x44, "RM_SS_OPENED"},
    {0x45, "APDU"},
    {0x46, "RM_CLOSE_SS"},
    {0x47, "RM_SS_CLOSED"},
    {0x48, "RM_DELETE_TC"},
    {0x49, "RM_TC_DELETED"},
    {0x80, "t_sb"},
    {0x81, "t_rcv"},
    {0x82, "create_t_c"},
    {0x83, "c_t_c_reply"},
    {0x84, "delete_t_c"},
    {0x85, "d_t_c_reply"},
    {0x86, "request_t_c"},
    {0x87, "new_t_c"},
    {0x88, "t_c_error"},
    {0xA0, "t_data_last"},
    {0xA2, "t_poll"},
    {0xA1, "t_data_more"},
    {0x91, "open_session_request"},
    {0x92, "open_session_response"},
    {0x93, "create_session"},
    {0x94, "create_session_response"},
    {0x95, "close_session_request"},
    {0x96, "close_session_response"},
    {0x90, "session_number"},
    {0x09, "dt_timer"},
    {0x24, "tranout_timer"},
    {0x25, "tranpoll_timer"},
    {0x36, "sessout_timer"},
    {0x08, "XMG_EXIT"},
};
// Catches a row added or dropped without updating the count. It checks only the number of rows: a
// repeated code would still compile, and the scan would return the first match.
static_assert(sizeof(kXmsgNames) / sizeof(kXmsgNames[0]) == 50, "one row per named code");

} // namespace

extern "C" const char *ITC_GetXmsgName(uint8_t type) {
    for (const XmsgName &row : kXmsgNames) {
        if (row.code == type) {
            return row.name;
        }
    }
    return "NA_MSG";
}

// Returns string literals, so callers such as currentCaller may keep the pointer and must not free
// it.
extern "C" const char *ITC_GetAidName(uint32_t aid) {
    switch (aid) {
    case PHYS_TASK:
        return "PHYS_TASK";
    case LINK_TASK:
        return "LINK_TASK";
    case TRAN_TASK:
        return "TRAN_TASK";
    case SESS_TASK:
        return "SESS_TASK";
    case RM_TASK:
        return "RM_TASK";
    case DT_TASK:
        return "DT_TASK";
    case TIMER_TASK:
        return "TIMER_TASK";
    case SPY_TASK:
        return "SPY_TASK";
    default:
        return "UNKN_TASK";
    }
}

namespace tavello::cistack {

ItcCaller currentCaller() {
    ItcCaller caller;
    caller.taskId = SM_GetCurrentTaskId();
    // A task id of 0 skips the SM_GetAidByTaskid lookup and passes address 0 straight to
    // ITC_GetAidName.
    caller.name = ITC_GetAidName(caller.taskId != 0 ? SM_GetAidByTaskid(caller.taskId) : 0);
    return caller;
}

} // namespace tavello::cistack
