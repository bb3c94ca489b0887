/*
 * Brings the receiver up by calling each part's start function in a fixed order on the caller's
 * thread, and sets the receiver clock from the PC on the way. It keeps no state of its own and
 * looks at no step's result, so a failed step does not hold back the later ones.
 */
#include "receiver/receiver_startup.h"

#include "ciresource/dt_clock.h"
#include "ciresource/resource_proxy.h"
#include "cistack/cistack_main.h"
#include "graph/graph_api.h"
#include "osal.h"
#include "runtime/event.h"
#include "runtime/sm_task.h"
#include "stick/link/ts_dispatch.h"
#include "stick/link/usb_link.h"
#include "stick/startup/middleware.h"

namespace {

// The receiver clock starts from the PC's local time until the broadcast's
// TDT and TOT correct it.
void setClockFromPc() {
    OSAL_LocalTime now{};
    OSAL_GetLocalTime(&now);
    // Zeroed first, so a member not set below stays 0. Milliseconds are dropped: 12:00:05.900 goes
    // in as 12:00:05.
    DT_SystemTime_t time{};
    time.year = static_cast<uint16_t>(now.year);
    time.month = static_cast<uint16_t>(now.month);
    time.dayOfWeek = static_cast<uint16_t>(now.weekday);
    time.day = static_cast<uint16_t>(now.day);
    time.hour = static_cast<uint16_t>(now.hour);
    time.minute = static_cast<uint16_t>(now.minute);
    time.second = static_cast<uint16_t>(now.second);
    dt_set_utc_time(&time);
}

} // namespace

extern "C" void Receiver_Start(Receiver_RegisterCallbacks registerCallbacks, void *context,
                               uint8_t hardwareAcceleration) {
    SM_Init();
    EVENT_Init();
    if (registerCallbacks != nullptr) {
        registerCallbacks(context);
    }
    Ucam_Start();
    // Handed over before cistack_main, so the task is already set when the stack starts.
    cistack_set_rm_task(appproxy_task);
    cistack_main();
    setClockFromPc();
    TS_DispatchInit();
    Middleware_Init();
    DemuxTaskStart();
    PlayControlTaskStart(hardwareAcceleration);
    DecoderPlayTaskStart();
}
