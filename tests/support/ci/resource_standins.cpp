// Recording stand-ins for the host resources.
#include "resource_standins.h"

#include "app_proxy.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

namespace tavello::test {

namespace {

// The position in this table ties an id to its handler: handleRow<N> reports under entry N, and
// installResourceStandIns binds both tables by the same index, so their order must agree.
const uint32_t kHostIds[HOST_RESOURCE_COUNT] = {RESS_ID_RESOURCE_MANAGER,
                                                RESS_ID_APPLICATION_INFO,
                                                RESS_ID_CA_SUPPORT,
                                                RESS_ID_DATE_TIME,
                                                RESS_ID_MMI,
                                                RESS_ID_SAS,
                                                RESS_ID_HOST_CONTROL};

// Process-wide and never destroyed: "rm" may still call in after a test.
struct StandIns {
    // Guards the message list and both maps; handled is signalled after each new message.
    std::mutex mutex;
    std::condition_variable handled;
    std::vector<HandledXmsg> messages;
    std::map<uint32_t, int> openAnswers;
    std::map<uint32_t, std::function<void(const xmsg &)>> actions;
};

StandIns &standIns() {
    static StandIns &state = *new StandIns;
    return state;
}

// Copies the APDU out of the message while its buffer is still valid; other message types and a
// null pointer give an empty vector.
std::vector<uint8_t> apduBytes(const xmsg &msg) {
    if (msg.type != APP_APDU || msg.m_bd.m_app_apdu.m_pbApdu == nullptr) {
        return {};
    }
    const uint8_t *bytes = msg.m_bd.m_app_apdu.m_pbApdu;
    return std::vector<uint8_t>(bytes, bytes + msg.m_bd.m_app_apdu.length);
}

int handle(uint32_t ressId, xmsg *msg) {
    StandIns &state = standIns();
    HandledXmsg record{ressId, *msg, apduBytes(*msg)};
    if (msg->type == APP_APDU) {
        // Only the stored copy loses the pointer; msg keeps it, so an action can still read the
        // APDU.
        record.msg.m_bd.m_app_apdu.m_pbApdu = nullptr; // freed when the handler returns
    }
    int openAnswer = SS_OK;
    std::function<void(const xmsg &)> action;
    {
        // Answer and action are copied out under the lock and used after it is released, so an
        // action may itself call setOpenAnswer or handledMessages without deadlocking.
        std::lock_guard<std::mutex> lock(state.mutex);
        state.messages.push_back(record);
        if (auto found = state.openAnswers.find(ressId); found != state.openAnswers.end()) {
            openAnswer = found->second;
        }
        if (auto found = state.actions.find(ressId); found != state.actions.end()) {
            action = found->second;
        }
    }
    // Waiters are woken before the answer is posted and the action runs, so a successful
    // waitForHandled doesn't show that either has happened.
    state.handled.notify_all();
    // Without an entry in openAnswers the session is accepted with SS_OK; kNoAnswer leaves the
    // request open, and a test can answer it later through resourceAnswersOpen.
    if (msg->type == APP_OPEN_SS_REQ && openAnswer != kNoAnswer) {
        const itc_session_request_t &request = msg->m_bd.session_request;
        resourceAnswersOpen(request.ssnb, request.tcid, static_cast<uint8_t>(openAnswer),
                            request.ressId);
    }
    if (action) {
        action(*msg);
    }
    return 0;
}

// A handler receives just the message, so each instantiation carries its table row as a template
// argument.
template <int Row> int handleRow(xmsg *msg) {
    return handle(kHostIds[Row], msg);
}

const ress_handler_t kHandlers[HOST_RESOURCE_COUNT] = {handleRow<0>, handleRow<1>, handleRow<2>,
                                                       handleRow<3>, handleRow<4>, handleRow<5>,
                                                       handleRow<6>};

void postToProxy(xmsg &msg) {
    msg.sndrcver = ITC_SNDRCVER(RM_TASK, RM_TASK);
    ITC_SendXmsg(&msg);
}

} // namespace

void installResourceStandIns() {
    for (int row = 0; row < HOST_RESOURCE_COUNT; ++row) {
        app_proxy_bind_host_resource(kHostIds[row], nullptr, kHandlers[row]);
    }
}

// The setting outlasts the test that made it, as the state is process-wide; a later call for the
// same resource replaces it.
void setOpenAnswer(uint32_t ressId, int status) {
    std::lock_guard<std::mutex> lock(standIns().mutex);
    standIns().openAnswers[ressId] = status;
}

// An empty function switches the action off, since handle tests it before calling.
void setResourceAction(uint32_t ressId, std::function<void(const xmsg &)> action) {
    std::lock_guard<std::mutex> lock(standIns().mutex);
    standIns().actions[ressId] = std::move(action);
}

std::vector<HandledXmsg> handledMessages() {
    std::lock_guard<std::mutex> lock(standIns().mutex);
    return standIns().messages;
}

// Messages handled before the call count as well, so a match already recorded returns at once. The
// predicate runs with the mutex held and must not call other functions here that lock it, such as
// handledMessages.
bool waitForHandled(const std::function<bool(const HandledXmsg &)> &predicate,
                    std::chrono::milliseconds timeout) {
    StandIns &state = standIns();
    std::unique_lock<std::mutex> lock(state.mutex);
    return state.handled.wait_for(lock, timeout, [&] {
        for (const HandledXmsg &handled : state.messages) {
            if (predicate(handled)) {
                return true;
            }
        }
        return false;
    });
}

size_t countHandled(uint32_t ressId, uint8_t type) {
    size_t count = 0;
    for (const HandledXmsg &handled : handledMessages()) {
        count += handled.ressId == ressId && handled.msg.type == type ? 1 : 0;
    }
    return count;
}

void resourceAnswersOpen(uint16_t ssnb, uint8_t tcid, uint8_t status, uint32_t ressId) {
    xmsg answer{};
    answer.type = APP_OPEN_SS_RSP;
    answer.m_bd.app_open_rsp.ssnb = ssnb;
    answer.m_bd.app_open_rsp.status = status;
    answer.m_bd.app_open_rsp.tcid = tcid;
    answer.m_bd.app_open_rsp.ressId = ressId;
    postToProxy(answer);
}

void resourceClosesSession(uint16_t ssnb) {
    xmsg close{};
    close.type = APP_CLOSE_SS_REQ;
    close.m_bd.session_event.ssnb = ssnb;
    postToProxy(close);
}

} // namespace tavello::test
