// The application table is read by the user interface's thread while "rm"
// writes it, so every access holds its lock; APDUs are sent outside it.
#include "ai_resource.h"

#include "resource_messages.h"

#include "runtime/sm_bytes.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

using namespace tavello::ciresource;

// type (1), manufacturer (2), code (2), menu string length (1).
constexpr uint32_t kInfoHeaderBytes = 6;

struct AiEntry {
    bool inUse;
    bool informed;
    ai_application_t info;
};

std::mutex g_lock;
AiEntry g_entries[AI_MAX_SESSIONS];

AiEntry *entryOf(uint16_t ssnb) {
    for (AiEntry &entry : g_entries) {
        if (entry.inUse && entry.info.ssnb == ssnb) {
            return &entry;
        }
    }
    return nullptr;
}

// The index-th informed entry, or null; count gets the number of informed
// entries up to it (all of them when there is none).
AiEntry *informedEntry(int index, int &count) {
    count = 0;
    for (AiEntry &entry : g_entries) {
        if (entry.inUse && entry.informed) {
            if (count == index) {
                return &entry;
            }
            ++count;
        }
    }
    return nullptr;
}

void onOpenRequest(const itc_session_request_t &request) {
    uint8_t status = SS_UNAVAILABLE;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        for (AiEntry &entry : g_entries) {
            if (!entry.inUse) {
                entry = AiEntry{};
                entry.inUse = true;
                entry.info.ssnb = request.ssnb;
                status = SS_OK;
                break;
            }
        }
    }
    answerOpenSession(request, status);
}

void onSessionOpened(uint16_t ssnb) {
    bool known = false;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        known = entryOf(ssnb) != nullptr;
    }
    if (known) {
        send_app_apdu_to_proxy(ssnb, APDU_TAG_APPLICATION_INFO_ENQ, nullptr, 0);
    }
}

void onSessionBroken(uint16_t ssnb) {
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        if (AiEntry *entry = entryOf(ssnb)) {
            *entry = AiEntry{};
        }
    }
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
    const std::lock_guard<std::mutex> guard(g_lock);
    AiEntry *entry = entryOf(ssnb);
    if (entry == nullptr) {
        return;
    }
    const uint8_t *body = apdu.body;
    const uint32_t menuLength = std::min<uint32_t>(body[5], apdu.length - kInfoHeaderBytes);
    entry->informed = true;
    entry->info.applicationType = body[0];
    entry->info.applicationManufacturer = SM_ReadU16BE(body + 1);
    entry->info.manufacturerCode = SM_ReadU16BE(body + 3);
    std::memcpy(entry->info.menuString, body + kInfoHeaderBytes, menuLength);
    entry->info.menuString[menuLength] = '\0';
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
    const std::lock_guard<std::mutex> guard(g_lock);
    for (AiEntry &entry : g_entries) {
        entry = AiEntry{};
    }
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
        const std::lock_guard<std::mutex> guard(g_lock);
        const AiEntry *entry = informedEntry(index, count);
        if (entry == nullptr) {
            return count - 1;
        }
        ssnb = entry->info.ssnb;
    }
    send_app_apdu_to_proxy(ssnb, APDU_TAG_ENTER_MENU, nullptr, 0);
    return index;
}

extern "C" int ai_get_application(int index, ai_application_t *out) {
    if (out == nullptr) {
        sm_trace_l4(TRACE_MOD_CI, "ai_get_application() - invalid parameters\r\n");
        return -1;
    }
    const std::lock_guard<std::mutex> guard(g_lock);
    int count = 0;
    const AiEntry *entry = informedEntry(index, count);
    if (entry == nullptr) {
        return -1;
    }
    *out = entry->info;
    return 0;
}
