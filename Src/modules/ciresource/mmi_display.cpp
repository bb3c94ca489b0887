// The task "MmiDisplay": the APDUs of the module's MMI session, one after
// the other.
#include "ciresource/mmi.h"

#include "mmi_internal.h"

#include "runtime/sm_trace.h"

namespace {

using namespace tavello::ciresource;

// Receives the messages of the MMI task and splits each APDU buffer into single APDUs, which are
// dispatched by tag. Display control is answered here through send_app_apdu_to_proxy, while
// enquiries, menus and lists go on to the user interface's callbacks. Everything runs
// synchronously on this one task, so a callback that blocks also holds up the APDUs behind it.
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
    // A missing mode byte becomes -1, which no byte value can equal, so it takes the unsupported
    // branch and shows as -1 in the trace.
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
    // Only bit 0 counts. A body of 01 04 41 42 gives a blind answer, answer length 4 and a text of
    // 2 bytes.
    enquiry.blindAnswer = apdu.body[0] & 0x01;
    enquiry.answerLength = apdu.body[1];
    enquiry.pbText = apdu.body + kEnquiryHeaderBytes;
    // The length check above keeps this unsigned subtraction from wrapping; a body of exactly 2
    // bytes gives an empty text.
    enquiry.textLength = apdu.length - kEnquiryHeaderBytes;
    MMI_NotifyEnquiry(&enquiry);
}

} // namespace

namespace tavello::ciresource {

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
            // The exit message is only traced; the loop goes on waiting.
            sm_trace_l2(TRACE_MOD_MMI, "MmiDisplay_task() - receive XMG_EXIT\r\n");
        }
        // Must follow the handling, because the APDU views and the enquiry text point into the
        // received buffer instead of copying it.
        FreeXmsg(&msg);
    }
}

} // namespace tavello::ciresource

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
            // An unknown tag is traced and skipped without an answer to the module.
            sm_trace_l4(TRACE_MOD_MMI, "%s - undisposed apduTag: %x\n", __func__, apdu.tag);
            break;
        }
    });
    if (!whole) {
        sm_trace_l4(TRACE_MOD_MMI, "%s - length error in apdu\n", __func__);
    }
}
