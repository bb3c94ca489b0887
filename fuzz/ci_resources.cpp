// Fuzz target for the APDU walks of the host's resources. Sessions to the
// six resources are opened once through the proxy, on the fuzzer's thread;
// the first input byte picks a resource and the rest is that session's APDU
// buffer. What the tasks "hc" and "MmiDisplay" would do with it is done here
// as well, so each input is handled in full. One value of the first byte
// hands the rest to the CA PMT builder as a PMT section. What the resources
// send finds no proxy task and is dropped.
#include "app_proxy.h"
#include "cas_ca_pmt.h"
#include "ciresource/hc_resource.h"
#include "ciresource/mmi.h"

#include "runtime/sm_task.h"
#include "runtime/sm_trace.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const uint32_t kResources[] = {RESS_ID_RESOURCE_MANAGER,
                               RESS_ID_APPLICATION_INFO,
                               RESS_ID_CA_SUPPORT,
                               RESS_ID_DATE_TIME,
                               RESS_ID_MMI,
                               RESS_ID_HOST_CONTROL};
constexpr size_t kResourceCount = sizeof kResources / sizeof kResources[0];
constexpr uint8_t kCaPmtSelector = kResourceCount;
constexpr uint16_t kMmiSession = 5;
constexpr uint16_t kHcSession = 6;

uint32_t touch(const uint8_t *bytes, uint32_t length) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; ++i) {
        sum += bytes[i];
    }
    return sum;
}

// The callbacks read every byte they are given.
volatile uint32_t g_sink;

int readMenu(const menu_t *menu, void *) {
    g_sink = touch(menu->title.pbText, menu->title.u32Length + 1) +
             touch(menu->subTitle.pbText, menu->subTitle.u32Length + 1) +
             touch(menu->bottom.pbText, menu->bottom.u32Length + 1);
    for (int item = 0; item < menu->itemCount; ++item) {
        g_sink = touch(menu->items[item].pbText, menu->items[item].u32Length + 1);
    }
    return -1;
}

int readEnquiry(const mmiEnq_t *enquiry, uint8_t *answer, void *) {
    g_sink = touch(enquiry->pbText, enquiry->textLength) + touch(answer, MMI_ANSWER_BUFFER_SIZE);
    return 0;
}

void toProxy(xmsg msg) {
    msg.sndrcver = ITC_SNDRCVER(SESS_TASK, RM_TASK);
    proxy_state(&msg);
    FreeXmsg(&msg);
}

bool openSessions() {
    for (uint32_t module = 0; module < SM_TRACE_MODULES; ++module) {
        sm_trace_set_level(module, 0);
    }
    SM_Init();
    app_proxy_init();
    MMI_SetMenuNotifyCallback(readMenu, nullptr);
    MMI_SetEnqNotifyCallback(readEnquiry, nullptr);
    for (size_t index = 0; index < kResourceCount; ++index) {
        const auto ssnb = static_cast<uint16_t>(index + 1);
        xmsg request{};
        request.type = RM_OPEN_SS_REQ;
        request.m_bd.session_request = {1, ssnb, kResources[index]};
        toProxy(request);
        xmsg opened{};
        opened.type = RM_SS_OPENED;
        opened.m_bd.session_event = {ssnb, 1};
        toProxy(opened);
    }
    return true;
}

void formatCaPmt(const uint8_t *section, uint32_t length) {
    std::vector<uint8_t> body(length + 1024);
    int size = static_cast<int>(body.size());
    if (cas_format_ca_pmt(3, 1, section, static_cast<int>(length), body.data(), &size) == 0) {
        body.resize(static_cast<size_t>(size));
        std::vector<uint8_t> variant(body.size());
        int variantSize = 0;
        cas_capmt_body_remove_descriptor(body.data(), size, variant.data(), &variantSize);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = openSessions();
    (void)ready;
    if (size < 2 || size > 0x10000) {
        return 0;
    }
    const uint8_t selector = data[0] % (kResourceCount + 1);
    // An exact copy, so that any read past the input is caught.
    const auto length = static_cast<uint32_t>(size - 1);
    auto *apdu = static_cast<uint8_t *>(ITC_DynAlloc(length));
    std::memcpy(apdu, data + 1, length);
    if (selector == kCaPmtSelector) {
        formatCaPmt(apdu, length);
        ITC_DynFree(apdu);
        return 0;
    }
    const auto ssnb = static_cast<uint16_t>(selector + 1);
    if (ssnb == kHcSession) {
        HcSessParseAPDU(0, ssnb, apdu, length);
    } else if (ssnb == kMmiSession) {
        mmi_display_apdus(ssnb, apdu, length);
    }
    xmsg msg{};
    msg.type = APDU;
    msg.m_bd.apdu = {ssnb, apdu, length};
    toProxy(msg);
    return 0;
}
