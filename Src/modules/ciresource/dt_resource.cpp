// The date-time sessions and the task "dt". The session table is written on
// "rm" and read and updated on "dt" under its lock; answers are sent
// outside it. Each session keeps the clock tick of its last answer, and the
// task sends the next one once its interval has passed on the platform
// clock, so a test clock drives the periodic answers. The date_time body is
// the receiver clock's UTC time as EN 300 468 codes it (MJD per its Annex
// C, then BCD), followed by the local offset in minutes.
#include "dt_resource.h"

#include "ciresource/dt_clock.h"
#include "resource_messages.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_task.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"

#include <ctime>
#include <vector>

namespace {

using namespace tavello::ciresource;

static_assert(sizeof(time_t) == 8, "date_time needs a 64-bit time_t");

uint8_t toBcd(int value) {
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

// Annex C: January and February count as months 13 and 14 of the year
// before. Integer forms of int(y x 365.25) and int(m x 30.6001).
int64_t modifiedJulianDate(const tm &date) {
    const int month = date.tm_mon + 1;
    const int leap = month <= 2 ? 1 : 0;
    const int64_t years = date.tm_year - leap;
    const int64_t months = month + 1 + 12 * leap;
    return 14956 + date.tm_mday + years * 1461 / 4 + months * 306001 / 10000;
}

struct DtSession {
    uint32_t intervalMs; // 0: no periodic answers
    uint64_t lastAnswerMs;
};

using DtSessions = SessionTable<DtSession, DT_MAX_SESSIONS>;
DtSessions g_sessions;

void sendDateTime(uint16_t ssnb) {
    uint8_t body[DT_DATE_TIME_BODY_BYTES];
    if (format_time_apdu(body) == 0) {
        send_app_apdu_to_proxy(ssnb, APDU_TAG_DATE_TIME, body, sizeof body);
    }
}

void sendDueAnswers(uint64_t nowMs) {
    std::vector<uint16_t> due;
    g_sessions.lock().forEach([&](uint16_t ssnb, DtSession &session) {
        if (session.intervalMs != 0 && nowMs - session.lastAnswerMs >= session.intervalMs) {
            session.lastAnswerMs = nowMs;
            due.push_back(ssnb);
        }
    });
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
    openSession(g_sessions, request);
}

void onSessionBroken(uint16_t ssnb) {
    g_sessions.lock().free(ssnb);
}

// Answers at once; an interval of 0 asks for this answer only.
void onEnquiry(uint16_t ssnb, const ApduView &apdu) {
    const uint32_t intervalSeconds = apdu.length > 0 ? apdu.body[0] : 0;
    {
        DtSessions::Locked sessions = g_sessions.lock();
        DtSession *session = sessions.find(ssnb);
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
    g_sessions.lock().clear();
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

extern "C" int format_time_apdu(uint8_t body[DT_DATE_TIME_BODY_BYTES]) {
    int16_t offsetMinutes = 0;
    const time_t utc = static_cast<time_t>(dt_get_utc_time_and_offset(&offsetMinutes));
    tm date{};
    if (gmtime_r(&utc, &date) == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "format_time_apdu() - gmtime failed\r\n");
        return -1;
    }
    SM_WriteU16BE(body, static_cast<uint16_t>(modifiedJulianDate(date)));
    body[2] = toBcd(date.tm_hour);
    body[3] = toBcd(date.tm_min);
    body[4] = toBcd(date.tm_sec);
    SM_WriteU16BE(body + 5, static_cast<uint16_t>(offsetMinutes));
    return 0;
}
