// The CA support resource's session messages, on the task "rm".
#include "ciresource/cas_resource.h"

#include "cas_sessions.h"
#include "resource_messages.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

namespace {

using namespace tavello::ciresource;

void onOpenRequest(const itc_session_request_t &request) {
    if (casOpenSession(request.ssnb)) {
        answerOpenSession(request, SS_OK);
        return;
    }
    sm_trace_l4(TRACE_MOD_CAS, "cas_on_message() - cas session table full\r\n");
    answerOpenSession(request, SS_UNAVAILABLE);
}

// An odd length is reported and the whole pairs are read.
void onCaInfo(uint16_t ssnb, const ApduView &apdu) {
    if (apdu.length % 2 != 0) {
        sm_trace_l4(TRACE_MOD_CAS, "cas_on_message() - apdu error\r\n");
    }
    std::vector<uint16_t> caSystemIds;
    for (uint32_t offset = 0; offset + 2 <= apdu.length; offset += 2) {
        caSystemIds.push_back(SM_ReadU16BE(apdu.body + offset));
    }
    if (!casSetCaSystems(ssnb, std::move(caSystemIds))) {
        sm_trace_l4(TRACE_MOD_CAS, "cas_on_message() - not found ssnb=%d\r\n", ssnb);
        return;
    }
    cas_info_arrived();
}

void onSessionOpened(uint16_t ssnb) {
    send_app_apdu_to_proxy(ssnb, APDU_TAG_CA_INFO_ENQ, nullptr, 0);
}

void onApdu(uint16_t ssnb, const ApduView &apdu) {
    switch (apdu.tag) {
    case APDU_TAG_CA_INFO:
        onCaInfo(ssnb, apdu);
        break;
    case APDU_TAG_CA_PMT_REPLY:
        sm_trace_l4(TRACE_MOD_CAS, "cas_on_message() - ca pmt reply recevied\r\n");
        break;
    default:
        sm_trace_l4(TRACE_MOD_CAS, "cas_on_message() - unknown apdutag=0x%06X\r\n", apdu.tag);
        break;
    }
}

ResourceHandlers handlers() {
    ResourceHandlers handlers{"cas_on_message", "Src\\modules\\ciresource\\cas", TRACE_MOD_CAS};
    handlers.openRequest = onOpenRequest;
    handlers.opened = onSessionOpened;
    handlers.broken = casCloseSession;
    handlers.apdu = onApdu;
    handlers.lengthError = "cas_on_message() - apdu error\r\n";
    return handlers;
}

} // namespace

extern "C" int cas_init(void) {
    casFreeSessions();
    return 0;
}

extern "C" int cas_on_message(xmsg *msg) {
    static const ResourceHandlers resource = handlers();
    return dispatchResourceMessage(msg, resource, __LINE__);
}
