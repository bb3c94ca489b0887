// The MMI resource. The session, one at a time, is opened and closed on
// "rm" and by mmi_close_session and read by the answer functions on the
// user interface's thread, under the session table's lock; the close
// callback and the sends happen outside it.
//
// The task "MmiDisplay" handles the APDUs of the session one after the
// other: display_control is answered, enquiries go to the enquiry callback,
// and menus and lists (the title, sub-title and bottom line, then the items,
// each a text_last APDU inside the menu's body) to the menu callback, with
// "CP" where an item says "CI+".
#include "ciresource/mmi.h"

#include "ai_resource.h"
#include "apdu_walk.h"
#include "resource_messages.h"

#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tavello::ciresource;

// The first byte of an answ: the user answered, or cancelled.
constexpr uint8_t kAnswerOk = 0x01;
constexpr uint8_t kAnswerCancelled = 0x00;

// The session, on "rm".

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

// The task "MmiDisplay".

constexpr uint8_t kSetMmiMode = 0x01;
constexpr uint8_t kHighLevelMode = 0x01;
constexpr uint8_t kMmiModeAck = 0x01;
// blind answer and answer length come before the text.
constexpr uint32_t kEnquiryHeaderBytes = 2;

void onDisplayControl(uint16_t ssnb, const ApduView &apdu) {
    if (apdu.length == 0) {
        return;
    }
    const uint8_t command = apdu.body[0];
    if (command != kSetMmiMode) {
        sm_trace_l4(TRACE_MOD_MMI,
                    "on_display_control() - undisposed display control command: %d\r\n", command);
        return;
    }
    const int mode = apdu.length > 1 ? apdu.body[1] : -1;
    if (mode != kHighLevelMode) {
        sm_trace_l4(TRACE_MOD_MMI, "on_display_control() - unsupported mmi mode: %d\r\n", mode);
        return;
    }
    const uint8_t reply[] = {kMmiModeAck, kHighLevelMode};
    send_app_apdu_to_proxy(ssnb, APDU_TAG_DISPLAY_REPLY, reply, sizeof reply);
}

// An enquiry too short for its two header bytes is dropped.
void onEnquiry(const ApduView &apdu) {
    if (apdu.length < kEnquiryHeaderBytes) {
        sm_trace_l4(TRACE_MOD_MMI, "on_enq() - enquiry too short, length=%u\r\n", apdu.length);
        return;
    }
    mmiEnq_t enquiry{};
    enquiry.blindAnswer = apdu.body[0] & 0x01;
    enquiry.answerLength = apdu.body[1];
    enquiry.pbText = apdu.body + kEnquiryHeaderBytes;
    enquiry.textLength = apdu.length - kEnquiryHeaderBytes;
    MMI_NotifyEnquiry(&enquiry);
}

// Menus and lists.

// A title in this coding (two-byte characters) is not shown.
constexpr uint8_t kTwoByteCoding = 0x11;
constexpr size_t kHeaderTexts = 3;
// What CustomiseChangedText reads of a text at most.
constexpr uint32_t kMaxSourceBytes = 150;

// The zero-terminated copies that a menu_t points into.
class MenuTexts {
public:
    mmi_text_t add(const uint8_t *text, uint32_t length) {
        std::vector<uint8_t> copy(text, text + length);
        copy.push_back(0);
        copies_.push_back(std::move(copy));
        return mmi_text_t{copies_.back().data(), length};
    }
    mmi_text_t empty() { return add(nullptr, 0); }

private:
    std::vector<std::vector<uint8_t>> copies_;
};

mmi_text_t headerText(MenuTexts &texts, const ApduView &apdu) {
    return apdu.tag == APDU_TAG_TEXT_LAST ? texts.add(apdu.body, apdu.length) : texts.empty();
}

mmi_text_t itemText(MenuTexts &texts, const ApduView &apdu) {
    if (apdu.tag != APDU_TAG_TEXT_LAST) {
        return texts.empty();
    }
    uint8_t changed[MMI_ITEM_TEXT_SIZE];
    uint32_t length = sizeof changed;
    CustomiseChangedText(apdu.body, apdu.length, changed, &length);
    return texts.add(changed, length);
}

bool isTwoByteTitle(const ApduView &title) {
    return title.tag == APDU_TAG_TEXT_LAST && title.length > 0 && title.body[0] == kTwoByteCoding;
}

void fillMenu(menu_t &menu, MenuTexts &texts, const std::vector<ApduView> &parts) {
    menu.title = headerText(texts, parts[0]);
    menu.subTitle = headerText(texts, parts[1]);
    menu.bottom = headerText(texts, parts[2]);
    for (size_t part = kHeaderTexts; part < parts.size() && menu.itemCount < MMI_MAX_MENU_ITEMS;
         ++part) {
        menu.items[menu.itemCount++] = itemText(texts, parts[part]);
    }
}

void show(const menu_t &menu) {
    const int choice = MMI_NotifyMenu(&menu);
    if (choice == -1) {
        sm_trace_l4(TRACE_MOD_MMI, "mmi_menu_display return -1, cam cancel\r\n");
        return;
    }
    mmi_enter_choice(static_cast<uint8_t>(choice & 0xFF));
}

// choice_nb, then the texts. A body that does not split into whole APDUs,
// or holds fewer than the three header texts, is dropped.
void mmiShowMenu(const ApduView &apdu) {
    std::vector<ApduView> parts;
    const bool whole =
        apdu.length > 0 && walkApdus(apdu.body + 1, apdu.length - 1,
                                     [&](const ApduView &part) { parts.push_back(part); });
    if (!whole || parts.size() < kHeaderTexts) {
        sm_trace_l4(TRACE_MOD_MMI, "mmiShowMenu() - bad menu, dropped\r\n");
        return;
    }
    if (isTwoByteTitle(parts[0])) {
        sm_trace_l4(TRACE_MOD_MMI, "mmiShowMenu() - two-byte title, not shown\r\n");
        return;
    }
    menu_t menu{};
    MenuTexts texts;
    fillMenu(menu, texts, parts);
    if (parts.size() - kHeaderTexts > MMI_MAX_MENU_ITEMS) {
        sm_trace_l4(TRACE_MOD_MMI, "mmiShowMenu() - %u items, the first %d shown\r\n",
                    static_cast<unsigned>(parts.size() - kHeaderTexts), MMI_MAX_MENU_ITEMS);
    }
    show(menu);
}

void mmiDisplayTask(void *) {
    ITC_Init(MMI_TASK);
    for (;;) {
        xmsg msg{};
        ITC_RecvXmsg(&msg, ITC_WAIT_FOREVER);
        if (msg.type == 0) {
            sm_trace_l8(TRACE_MOD_MMI, "MmiDisplay_task() - no message, wait again\r\n");
            continue;
        }
        if (msg.type == APP_APDU) {
            mmi_display_apdus(msg.m_bd.m_app_apdu.ssnb, msg.m_bd.m_app_apdu.m_pbApdu,
                              msg.m_bd.m_app_apdu.length);
        } else if (msg.type == XMG_EXIT) {
            sm_trace_l2(TRACE_MOD_MMI, "MmiDisplay_task() - receive XMG_EXIT\r\n");
        }
        FreeXmsg(&msg);
    }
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

extern "C" void mmi_display_apdus(uint16_t ssnb, const uint8_t *buffer, uint32_t length) {
    const bool whole = walkApdus(buffer, length, [&](const ApduView &apdu) {
        switch (apdu.tag) {
        case APDU_TAG_DISPLAY_CONTROL:
            onDisplayControl(ssnb, apdu);
            break;
        case APDU_TAG_ENQ:
            onEnquiry(apdu);
            break;
        case APDU_TAG_MENU_LAST:
        case APDU_TAG_LIST_LAST:
            mmiShowMenu(apdu);
            break;
        default:
            sm_trace_l4(TRACE_MOD_MMI, "%s - undisposed apduTag: %x\n", __func__, apdu.tag);
            break;
        }
    });
    if (!whole) {
        sm_trace_l4(TRACE_MOD_MMI, "%s - length error in apdu\n", __func__);
    }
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

extern "C" int CustomiseChangedText(const uint8_t *text, uint32_t length, uint8_t *output,
                                    uint32_t *size) {
    if (text == nullptr || output == nullptr || size == nullptr) {
        return -1;
    }
    const uint32_t outputSize = *size;
    std::memset(output, 0, outputSize);
    const auto *source = reinterpret_cast<const char *>(text);
    std::string result(source,
                       strnlen(source, length < kMaxSourceBytes ? length : kMaxSourceBytes));
    // A replacement that would leave the text as long as the output or
    // longer ends the replacing.
    for (size_t at = result.find("CI+"); at != std::string::npos; at = result.find("CI+", at)) {
        if (result.size() - 1 >= outputSize) {
            break;
        }
        result.replace(at, 3, "CP");
        at += 2;
    }
    const uint32_t kept =
        outputSize == 0 ? 0
                        : static_cast<uint32_t>(std::min<size_t>(result.size(), outputSize - 1));
    std::memcpy(output, result.data(), kept);
    *size = kept;
    return 0;
}
