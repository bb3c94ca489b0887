// The application table is read by the user interface's thread while "rm"
// writes it, so every access holds the session table's lock; APDUs are sent
// outside it.
#include "ai_resource.h"

#include "resource_messages.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace tavello::ciresource;

// type (1), manufacturer (2), code (2), menu string length (1).
constexpr uint32_t kInfoHeaderBytes = 6;

// Open, or informed once the application_info arrived; info.ssnb is the
// session's number.
struct AiSession {
    bool informed;
    ai_application_t info;
};

using AiSessions = SessionTable<AiSession, AI_MAX_SESSIONS>;
AiSessions g_sessions;

// The index-th informed session, or null; count gets the number of informed
// sessions before it (all of them when there is none).
AiSession *informedSession(AiSessions::Locked &sessions, int index, int &count) {
    count = 0;
    AiSession *found = nullptr;
    sessions.forEach([&](uint16_t, AiSession &session) {
        if (found == nullptr && session.informed) {
            if (count == index) {
                found = &session;
            } else {
                ++count;
            }
        }
    });
    return found;
}

void onOpenRequest(const itc_session_request_t &request) {
    AiSession session{};
    session.info.ssnb = request.ssnb;
    openSession(g_sessions, request, session);
}

void onSessionOpened(uint16_t ssnb) {
    bool known = false;
    {
        AiSessions::Locked sessions = g_sessions.lock();
        known = sessions.find(ssnb) != nullptr;
    }
    if (known) {
        send_app_apdu_to_proxy(ssnb, APDU_TAG_APPLICATION_INFO_ENQ, nullptr, 0);
    }
}

void onSessionBroken(uint16_t ssnb) {
    g_sessions.lock().free(ssnb);
    sm_trace_l4(TRACE_MOD_CI, "Application information changed\r\n");
}

// A body too short for its fixed fields is dropped; the menu string is
// taken as far as the body holds it.
void onApplicationInfo(uint16_t ssnb, const ApduView &apdu) {
    if (apdu.length < kInfoHeaderBytes) {
        sm_trace_l4(TRACE_MOD_CI, "ai_on_message() - application_info too short, length=%u\r\n",
                    apdu.length);
        return;
    }
    AiSessions::Locked sessions = g_sessions.lock();
    AiSession *session = sessions.find(ssnb);
    if (session == nullptr) {
        return;
    }
    const uint8_t *body = apdu.body;
    const uint32_t menuLength = std::min<uint32_t>(body[5], apdu.length - kInfoHeaderBytes);
    session->informed = true;
    session->info.applicationType = body[0];
    session->info.applicationManufacturer = SM_ReadU16BE(body + 1);
    session->info.manufacturerCode = SM_ReadU16BE(body + 3);
    std::memcpy(session->info.menuString, body + kInfoHeaderBytes, menuLength);
    session->info.menuString[menuLength] = '\0';
    sm_trace_l4(TRACE_MOD_CI, "Application information changed\r\n");
}

void onApdu(uint16_t ssnb, const ApduView &apdu) {
    if (apdu.tag == APDU_TAG_APPLICATION_INFO) {
        onApplicationInfo(ssnb, apdu);
    } else {
        sm_trace_l4(TRACE_MOD_CI, "ai_on_message() - unkown apdu apduTag=0x%06X\r\n", apdu.tag);
    }
}

void onTimer(uint16_t ssnb) {
    sm_trace_l4(TRACE_MOD_CI, "ai_on_message() - is timer event, send enter_menu, ssnb: %d\r\n",
                ssnb);
    send_app_apdu_to_proxy(ssnb, APDU_TAG_ENTER_MENU, nullptr, 0);
}

ResourceHandlers handlers() {
    ResourceHandlers handlers{"ai_on_message", "Src\\modules\\ciresource\\ai", TRACE_MOD_CI};
    handlers.openRequest = onOpenRequest;
    handlers.opened = onSessionOpened;
    handlers.broken = onSessionBroken;
    handlers.apdu = onApdu;
    handlers.lengthError = "ai_on_message() - bodyLen error in apdu\r\n";
    handlers.timer = onTimer;
    return handlers;
}

} // namespace

extern "C" int ai_init(void) {
    g_sessions.lock().clear();
    return 0;
}

extern "C" int ai_on_message(xmsg *msg) {
    static const ResourceHandlers resource = handlers();
    return dispatchResourceMessage(msg, resource, __LINE__);
}

extern "C" int ai_enter_menu(int index) {
    int count = 0;
    uint16_t ssnb = 0;
    {
        AiSessions::Locked sessions = g_sessions.lock();
        const AiSession *session = informedSession(sessions, index, count);
        if (session == nullptr) {
            return count - 1;
        }
        ssnb = session->info.ssnb;
    }
    send_app_apdu_to_proxy(ssnb, APDU_TAG_ENTER_MENU, nullptr, 0);
    return index;
}

extern "C" int ai_get_application(int index, ai_application_t *out) {
    if (out == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "ai_get_application() - invalid parameters\r\n");
        return -1;
    }
    AiSessions::Locked sessions = g_sessions.lock();
    int count = 0;
    const AiSession *session = informedSession(sessions, index, count);
    if (session == nullptr) {
        return -1;
    }
    *out = session->info;
    return 0;
}
