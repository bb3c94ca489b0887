// The CA support resource. Its sessions are opened and closed and learn
// their CA systems on the task "rm"; whoever sends a CA PMT reads them, so
// the session table's lock guards them.
//
// Sending CA PMTs: the CA PMT of the programme being played goes to every
// session, and the last one sent is retained for modules that report their
// CA systems later. One lock keeps the sends in order and guards what is
// retained; the session table's own lock is taken only to read the
// sessions, never while sending.
//
// A send waits while the queue of the task "rm" is full, and a module's CA
// info arrives on that very task: were "rm" to wait for the lock, neither
// would ever go on. So "rm" only asks for the retained CA PMT to be sent
// again and does it itself when the lock is free; otherwise the thread that
// holds the lock does it when it is done.
#include "ciresource/cas_resource.h"

#include "apdu.h"
#include "cas_ca_pmt.h"
#include "resource_messages.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using namespace tavello::ciresource;

// Open, or informed once the module's ca_info arrived.
struct CasSession {
    bool informed = false;
    std::vector<uint16_t> caSystemIds;
};

using CasSessions = SessionTable<CasSession, CAS_MAX_SESSIONS>;

CasSessions &sessions() {
    static CasSessions *table = new CasSessions; // lives until the process ends
    return *table;
}

struct CaPmtTarget {
    uint16_t ssnb;
    bool descrambles; // reported at least one CA system
};

// The open sessions, in table order.
std::vector<CaPmtTarget> caPmtTargets() {
    std::vector<CaPmtTarget> targets;
    sessions().lock().forEach([&](uint16_t ssnb, const CasSession &session) {
        targets.push_back({ssnb, session.informed && !session.caSystemIds.empty()});
    });
    return targets;
}

// The session messages, on "rm".

void onOpenRequest(const itc_session_request_t &request) {
    if (sessions().lock().allocate(request.ssnb)) {
        answerOpenSession(request, SS_OK);
        return;
    }
    sm_trace_l4(TRACE_MOD_CAS, "cas_on_message() - cas session table full\r\n");
    answerOpenSession(request, SS_UNAVAILABLE);
}

void onSessionBroken(uint16_t ssnb) {
    sessions().lock().free(ssnb);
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
    bool known = false;
    {
        CasSessions::Locked table = sessions().lock();
        if (CasSession *session = table.find(ssnb)) {
            session->caSystemIds = std::move(caSystemIds);
            session->informed = true;
            known = true;
        }
    }
    if (!known) {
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
    handlers.broken = onSessionBroken;
    handlers.apdu = onApdu;
    handlers.lengthError = "cas_on_message() - apdu error\r\n";
    return handlers;
}

// Sending CA PMTs.

constexpr uint16_t kNoProgramme = 0xFFFF;
// Room beyond the section for the command ids the CA PMT adds.
constexpr int kCaPmtSlackBytes = 1024;

struct SendState {
    std::mutex lock;
    uint8_t *retained = nullptr;
    int retainedSize = 0;
    int retainedCapacity = 0;
    uint16_t lastProgramme = kNoProgramme;
    std::atomic<bool> resendAsked{false};
};

SendState &sendState() {
    static SendState *state = new SendState; // lives until the process ends
    return *state;
}

void retain(SendState &state, const uint8_t *body, int size) {
    if (size > state.retainedCapacity) {
        auto *grown = static_cast<uint8_t *>(SM_Realloc(state.retained, static_cast<size_t>(size)));
        if (grown == nullptr) {
            sm_trace_l4(TRACE_MOD_CAS,
                        "cas_send_program_pmt() - allocate memory failed, size = %d\r\n", size);
            state.retainedSize = 0;
            return;
        }
        state.retained = grown;
        state.retainedCapacity = size;
    }
    std::memcpy(state.retained, body, static_cast<size_t>(size));
    state.retainedSize = size;
}

// 0, or -1 when the CA PMT could not be posted to a session: that module
// does not descramble the programme.
int sendToSessions(const uint8_t *full, int fullSize, const uint8_t *variant, int variantSize) {
    int result = 0;
    for (const CaPmtTarget &target : caPmtTargets()) {
        int sent = 0;
        if (target.descrambles) {
            sm_trace_l6(TRACE_MOD_CAS, "cas_send_ca_pmt() - send capmt, ssnb: %d\r\n", target.ssnb);
            sent = send_app_apdu_to_proxy(target.ssnb, APDU_TAG_CA_PMT, full,
                                          static_cast<uint32_t>(fullSize));
        } else {
            sm_trace_l6(TRACE_MOD_CAS, "cas_send_ca_pmt() - send FTA capmt, ssnb: %d\r\n",
                        target.ssnb);
            sent = send_app_apdu_to_proxy(target.ssnb, APDU_TAG_CA_PMT, variant,
                                          static_cast<uint32_t>(variantSize));
        }
        if (sent != 0) {
            sm_trace_l4(TRACE_MOD_CAS, "cas_send_ca_pmt() - send capmt failed, ssnb: %d\r\n",
                        target.ssnb);
            result = -1;
        }
    }
    return result;
}

// With the lock held.
int resendRetained(SendState &state) {
    if (state.retainedSize == 0) {
        sm_trace_l4(TRACE_MOD_CAS, "cas_info_arrived() - send capmt failure, size = %d\r\n",
                    state.retainedSize);
        return -1;
    }
    return cas_send_ca_pmt(CA_PMT_LIST_ONLY, state.retained, state.retainedSize);
}

// Serves a re-send asked for, unless another thread holds the lock: that
// one comes here once it let go. The result of the last re-send served, or
// 0 when none was.
int serveResendAsked(SendState &state) {
    int result = 0;
    while (state.resendAsked.load() && state.lock.try_lock()) {
        const std::lock_guard<std::mutex> guard(state.lock, std::adopt_lock);
        if (state.resendAsked.exchange(false)) {
            result = resendRetained(state);
        }
    }
    return result;
}

} // namespace

extern "C" int cas_init(void) {
    sessions().lock().clear();
    return 0;
}

extern "C" int cas_on_message(xmsg *msg) {
    static const ResourceHandlers resource = handlers();
    return dispatchResourceMessage(msg, resource, __LINE__);
}

extern "C" int cas_send_ca_pmt(uint8_t listManagement, uint8_t *body, int size) {
    if (body == nullptr || size <= 0) {
        sm_trace_l4(TRACE_MOD_CAS, "cas_send_ca_pmt()- invalid parameters \r\n");
        return -1;
    }
    // Nothing sent is a failure too: no module descrambles the programme.
    auto *variant = static_cast<uint8_t *>(SM_Malloc(static_cast<size_t>(size)));
    if (variant == nullptr) {
        sm_trace_l4(TRACE_MOD_CAS, "cas_send_ca_pmt() - no memory, nothing sent\r\n");
        return -1;
    }
    const uint8_t ownListManagement = body[0];
    body[0] = listManagement;
    int variantSize = 0;
    int result = -1;
    if (cas_capmt_body_remove_descriptor(body, size, variant, &variantSize) == 0) {
        result = sendToSessions(body, size, variant, variantSize);
    }
    body[0] = ownListManagement;
    SM_Free(variant);
    return result;
}

extern "C" int cas_send_program_pmt(const uint8_t *section, int length) {
    if (section == nullptr || length <= 0) {
        sm_trace_l4(TRACE_MOD_CAS, "cas_send_program_pmt() - invalid parameters\r\n");
        return -1;
    }
    int size = length + kCaPmtSlackBytes;
    auto *body = static_cast<uint8_t *>(SM_Malloc(static_cast<size_t>(size)));
    if (body == nullptr || cas_format_ca_pmt(CA_PMT_LIST_ONLY, CA_PMT_CMD_OK_DESCRAMBLING, section,
                                             length, body, &size) != 0) {
        sm_trace_l4(TRACE_MOD_CAS, "cas_send_program_pmt() - get ca pmt failure.\r\n");
        SM_Free(body);
        return -1;
    }
    // Only a CA PMT that was built counts as the programme sent last.
    const uint16_t programme = SM_ReadU16BE(section + 3);
    SendState &state = sendState();
    int result = 0;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        const uint8_t listManagement =
            programme == state.lastProgramme ? CA_PMT_LIST_UPDATE : CA_PMT_LIST_ONLY;
        state.lastProgramme = programme;
        result = cas_send_ca_pmt(listManagement, body, size);
        if (result == 0) {
            retain(state, body, size);
        }
    }
    SM_Free(body);
    serveResendAsked(state);
    return result;
}

extern "C" int cas_info_arrived(void) {
    SendState &state = sendState();
    state.resendAsked.store(true);
    return serveResendAsked(state);
}
