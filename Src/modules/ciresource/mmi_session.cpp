// The MMI session: one at a time. It is opened and closed on "rm" and by
// mmi_close_session and read by the answer functions on the user
// interface's thread, under the session table's lock; the close callback and
// the sends happen outside it.
#include "ciresource/mmi.h"

#include "ai_resource.h"
#include "mmi_display.h"
#include "resource_messages.h"

#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using namespace tavello::ciresource;

constexpr uint8_t kAnswerOk = 0x01;
constexpr uint8_t kAnswerCancelled = 0x00;

// One session at a time; it holds nothing but its number.
struct MmiSession {};
using MmiSessions = SessionTable<MmiSession, 1>;

MmiSessions &mmiSessions() {
    static MmiSessions *sessions = new MmiSessions; // lives until the process ends
    return *sessions;
}

// The open session's number, if one is open.
std::optional<uint16_t> currentSession() {
    std::optional<uint16_t> open;
    mmiSessions().lock().forEach([&](uint16_t ssnb, MmiSession &) { open = ssnb; });
    return open;
}

// Marks the session closed; its number when it was open.
std::optional<uint16_t> closeSession() {
    MmiSessions::Locked sessions = mmiSessions().lock();
    std::optional<uint16_t> open;
    sessions.forEach([&](uint16_t ssnb, MmiSession &) { open = ssnb; });
    sessions.clear();
    return open;
}

// A second session while one is open is busy.
void onOpenRequest(const itc_session_request_t &request) {
    openSession(mmiSessions(), request, MmiSession{}, SS_BUSY);
}

void onSessionBroken(uint16_t) {
    if (closeSession()) {
        sm_trace_l4(TRACE_MOD_MMI,
                    "mmi_on_message() - received APP_SS_BROKEN,kill close_mmi timer\r\n");
        MMI_NotifyClose(0);
    }
}

// The task "MmiDisplay" handles the APDUs from its own copy.
void forwardApdus(const itc_app_apdu_t &apdus) {
    if (apdus.m_pbApdu == nullptr || apdus.length == 0) {
        return;
    }
    auto *copy = static_cast<uint8_t *>(ITC_DynAlloc(apdus.length));
    if (copy == nullptr) {
        return;
    }
    std::memcpy(copy, apdus.m_pbApdu, apdus.length);
    xmsg forward{};
    forward.type = APP_APDU;
    forward.sndrcver = ITC_SNDRCVER(RM_TASK, MMI_TASK);
    forward.m_bd.m_app_apdu = apdus;
    forward.m_bd.m_app_apdu.m_pbApdu = copy;
    if (ITC_SendXmsg(&forward) != 1) {
        FreeXmsg(&forward);
    }
}

ResourceHandlers handlers() {
    ResourceHandlers handlers{"mmi_on_message", "Src\\modules\\ciresource\\mmi", TRACE_MOD_MMI};
    handlers.openRequest = onOpenRequest;
    handlers.broken = onSessionBroken;
    handlers.apdus = forwardApdus;
    handlers.timer = requestSessionClose;
    handlers.traceUnknownTypes = false;
    return handlers;
}

} // namespace

extern "C" int mmi_init(void) {
    closeSession();
    sm_trace_l8(TRACE_MOD_MMI, "mmi_init() - task MmiDisplay, stack %d, priority %d\r\n", 6144, 80);
    const uint32_t taskId = SM_CreateTask("MmiDisplay", mmiDisplayTask, nullptr, 0, 6144, 80,
                                          QUEUE_WAIT, sizeof(xmsg), ITC_QUEUE_SLOTS, 1, MMI_TASK);
    if (taskId == 0) {
        sm_trace_l4(TRACE_MOD_MMI, "mmi_init() - create task MmiDisplay failed\r\n");
    }
    return 0;
}

extern "C" int mmi_on_message(xmsg *msg) {
    static const ResourceHandlers resource = handlers();
    return dispatchResourceMessage(msg, resource, __LINE__);
}

extern "C" int mmi_enter_choice(uint8_t choice) {
    const std::optional<uint16_t> ssnb = currentSession();
    if (!ssnb) {
        sm_trace_l4(TRACE_MOD_MMI, "mmi_enter_input() - mmi is not opened\r\n");
        return -1;
    }
    send_app_apdu_to_proxy(*ssnb, APDU_TAG_MENU_ANSW, &choice, 1);
    return 0;
}

extern "C" int mmi_enter_input(int flag, const uint8_t *text, int length) {
    if (flag < 0 || flag > 1 || (flag == 1 && (length < 0 || (text == nullptr && length > 0)))) {
        sm_trace_l4(TRACE_MOD_MMI, "mmi_enter_input() - invalid parameters\r\n");
        return -1;
    }
    const std::optional<uint16_t> ssnb = currentSession();
    if (!ssnb) {
        sm_trace_l4(TRACE_MOD_MMI, "mmi_enter_input() - mmi is not opened\r\n");
        return -4;
    }
    if (flag == 0) {
        const uint8_t cancelled = kAnswerCancelled;
        send_app_apdu_to_proxy(*ssnb, APDU_TAG_ANSW, &cancelled, 1);
        return 0;
    }
    if (length > MMI_MAX_ANSWER_TEXT) {
        sm_trace_l4(TRACE_MOD_MMI, "mmi_enter_input() - input too long");
    }
    const int kept = std::min(length, MMI_MAX_ANSWER_TEXT);
    uint8_t body[1 + MMI_MAX_ANSWER_TEXT];
    body[0] = kAnswerOk;
    if (kept > 0) {
        std::memcpy(body + 1, text, static_cast<size_t>(kept));
    }
    send_app_apdu_to_proxy(*ssnb, APDU_TAG_ANSW, body, static_cast<uint32_t>(1 + kept));
    return 0;
}

extern "C" int cimmi_enter_menu_event(void) {
    return ai_enter_menu(0);
}

extern "C" int mmi_close_session(void) {
    const std::optional<uint16_t> ssnb = closeSession();
    if (ssnb) {
        sm_trace_l4(TRACE_MOD_MMI, "mmi_close_session() - host closes session\r\n");
        requestSessionClose(*ssnb);
        MMI_NotifyClose(0);
    }
    return 0;
}
