// The date-time sessions and the task "dt". The session table is written on
// "rm" and read and updated on "dt", so one lock guards it; answers are sent
// outside it. Each session keeps the clock tick of its last answer, and the
// task sends the next one once its interval has passed on the platform
// clock, so a test clock drives the periodic answers.
#include "dt_resource.h"

#include "resource_messages.h"

#include "runtime/sm_task.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"

#include <mutex>
#include <vector>

namespace {

using namespace tavello::ciresource;

struct DtSession {
    bool inUse;
    uint16_t ssnb;
    uint32_t intervalMs; // 0: no periodic answers
    uint64_t lastAnswerMs;
};

std::mutex g_lock;
DtSession g_sessions[DT_MAX_SESSIONS];

DtSession *sessionOf(uint16_t ssnb) {
    for (DtSession &session : g_sessions) {
        if (session.inUse && session.ssnb == ssnb) {
            return &session;
        }
    }
    return nullptr;
}

void sendDateTime(uint16_t ssnb) {
    uint8_t body[DT_DATE_TIME_BODY_BYTES];
    if (format_time_apdu(body) == 0) {
        send_app_apdu_to_proxy(ssnb, APDU_TAG_DATE_TIME, body, sizeof body);
    }
}

void sendDueAnswers(uint64_t nowMs) {
    std::vector<uint16_t> due;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        for (DtSession &session : g_sessions) {
            if (session.inUse && session.intervalMs != 0 &&
                nowMs - session.lastAnswerMs >= session.intervalMs) {
                session.lastAnswerMs = nowMs;
                due.push_back(session.ssnb);
            }
        }
    }
    for (uint16_t ssnb : due) {
        sendDateTime(ssnb);
    }
}

void takeMessages() {
    xmsg msg{};
    while (ITC_RecvXmsg(&msg, 0) == 1 && msg.type != 0) {
        if (msg.type == XMG_EXIT) {
            sm_trace_l2(TRACE_MOD_CI, "dt_task() - receive XMG_EXIT\r\n");
        }
        FreeXmsg(&msg);
    }
}

void dtTask(void *) {
    ITC_Init(DT_TASK);
    for (;;) {
        takeMessages();
        SM_Sleep(DT_WAKE_MS);
        sendDueAnswers(SM_GetTickCount64());
    }
}

void onOpenRequest(const itc_session_request_t &request) {
    uint8_t status = SS_UNAVAILABLE;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        for (DtSession &session : g_sessions) {
            if (!session.inUse) {
                session = DtSession{true, request.ssnb, 0, 0};
                status = SS_OK;
                break;
            }
        }
    }
    answerOpenSession(request, status);
}

void onSessionBroken(uint16_t ssnb) {
    const std::lock_guard<std::mutex> guard(g_lock);
    if (DtSession *session = sessionOf(ssnb)) {
        *session = DtSession{};
    }
}

// Answers at once; an interval of 0 asks for this answer only.
void onEnquiry(uint16_t ssnb, const ApduView &apdu) {
    const uint32_t intervalSeconds = apdu.length > 0 ? apdu.body[0] : 0;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        DtSession *session = sessionOf(ssnb);
        if (session == nullptr) {
            return;
        }
        session->intervalMs = intervalSeconds * 1000;
        session->lastAnswerMs = SM_GetTickCount64();
    }
    sendDateTime(ssnb);
}

void onSessionOpened(uint16_t ssnb) {
    sm_trace_l8(TRACE_MOD_CI, "dt_on_message() - session %d opened\r\n", ssnb);
}

void onApdu(uint16_t ssnb, const ApduView &apdu) {
    if (apdu.tag == APDU_TAG_DATE_TIME_ENQ) {
        onEnquiry(ssnb, apdu);
    } else {
        sm_trace_l4(TRACE_MOD_CI, "dt_on_message() - unkown apdu apduTag=0x%06X\r\n", apdu.tag);
    }
}

ResourceHandlers handlers() {
    ResourceHandlers handlers{"dt_on_message", "Src\\modules\\ciresource\\dt", TRACE_MOD_CI};
    handlers.openRequest = onOpenRequest;
    handlers.opened = onSessionOpened;
    handlers.broken = onSessionBroken;
    handlers.apdu = onApdu;
    handlers.lengthError = "dt_on_message() - length error in apdu\r\n";
    return handlers;
}

} // namespace

extern "C" int dt_init(void) {
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        for (DtSession &session : g_sessions) {
            session = DtSession{};
        }
    }
    sm_trace_l8(TRACE_MOD_CI, "dt_init() - task dt, stack %d, priority %d\r\n", 40960, 40);
    const uint32_t taskId = SM_CreateTask("dt", dtTask, nullptr, 0, 40960, 40, QUEUE_WAIT,
                                          sizeof(xmsg), ITC_QUEUE_SLOTS, 1, DT_TASK);
    if (taskId == 0) {
        sm_trace_l4(TRACE_MOD_CI, "dt_init() - create task dt failed\r\n");
    }
    return 0;
}

extern "C" int dt_on_message(xmsg *msg) {
    static const ResourceHandlers resource = handlers();
    return dispatchResourceMessage(msg, resource, __LINE__);
}
