// The stick information records, the user interface's wait for the
// customisation data and the cyclic request for it.
#include "stick/app/stick_info.h"
#include "stick_info_parse.h"

#include "ciresource/sas_dongle.h"

#include "runtime/apptimer.h"
#include "runtime/event.h"
#include "runtime/sm_semaphore.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace tavello::stickinfo;

namespace {

constexpr int32_t kWaitSliceMs = 10;

// The customisation record, written on "sas" and copied by the user
// interface, and the mark of a caller waiting for the next answer.
struct CustomisationState {
    std::mutex lock;
    customise_info_t record{};
    bool callerWaits = false;
};

CustomisationState g_customisation;
dongle_info g_dongleInfo; // written on "sas" only
SM_SEM g_answerArrived;   // count 0: released once per awaited answer
uint32_t g_requestTimer = TIMER_INVALID_ID;

void requestOnTimer(uintptr_t) {
    SAS_RequestCustomiseInfo();
}

void OpenGetSickInfoTimer() {
    g_requestTimer = TIMER_OpenAppTimer();
    if (g_requestTimer == TIMER_INVALID_ID) {
        sm_trace_l4(TRACE_MOD_MONITOR, "OpenGetSickInfoTimer() - fail to open a timer\r\n");
        return;
    }
    TIMER_SetTimerParameter(g_requestTimer, STICK_INFO_REQUEST_PERIOD_MS, requestOnTimer, 1, 0);
}

// Takes every release left over from answers that came after an earlier
// caller had given up.
void forgetEarlierAnswers() {
    while (SM_WaitSemaphore(g_answerArrived, 0) == 1) {
    }
}

// The wait runs on the program's clock, in short real-time slices.
bool answerCameWithin(uint32_t timeoutMs) {
    const uint64_t deadline = SM_GetTickCount64() + timeoutMs;
    for (;;) {
        if (SM_WaitSemaphore(g_answerArrived, kWaitSliceMs) == 1) {
            return true;
        }
        if (SM_GetTickCount64() >= deadline) {
            return false;
        }
    }
}

bool waitForAnswer(bool requestSent) {
    const bool answered = requestSent && answerCameWithin(CUSTOMISE_INFO_WAIT_MS);
    std::lock_guard<std::mutex> guard(g_customisation.lock);
    g_customisation.callerWaits = false;
    return answered;
}

} // namespace

extern "C" {

int SAS_Dongle_SaveDongleInfo(const uint8_t *text, uint32_t length) {
    if (text == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_SaveDongleInfo()- invalid parameters \r\n");
        return -1;
    }
    parseDongleInfo(text, length, &g_dongleInfo);
    EVENT_SendEvent(EVENT_STICK_CAM_INFO, &g_dongleInfo, sizeof(g_dongleInfo));
    return 0;
}

int SAS_RequestCustomiseInfo(void) {
    return SAS_Dongle_SendMsg(SAS_TAG_CUSTOMISATION, reinterpret_cast<const uint8_t *>("GCST"), 4);
}

int SAS_Dongle_SaveCustomiseInfo(const uint8_t *text, uint32_t length) {
    if (text == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_SaveCustomiseInfo()- invalid parameters \r\n");
        return -1;
    }
    customise_info_t parsed;
    parseCustomiseInfo(text, length, &parsed);
    std::lock_guard<std::mutex> guard(g_customisation.lock);
    g_customisation.record = parsed;
    if (g_customisation.callerWaits) {
        g_customisation.callerWaits = false;
        SM_SignalSemaphore(g_answerArrived);
    }
    return 0;
}

int EnterTavelloTVService(uint8_t *output, uint32_t length) {
    if (output == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_SAS, "EnterTavelloTVService() - invalid para.\r\n");
        return -1;
    }
    const size_t count = std::min<size_t>(length, sizeof(customise_info_t));
    std::memset(output, 0, count);
    {
        std::lock_guard<std::mutex> guard(g_customisation.lock);
        forgetEarlierAnswers();
        g_customisation.callerWaits = true;
    }
    if (!waitForAnswer(SAS_RequestCustomiseInfo() == 0)) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(g_customisation.lock);
    std::memcpy(output, &g_customisation.record, count);
    return 0;
}

int StickInfo_Init(void) {
    static std::once_flag once;
    std::call_once(once, [] {
        SM_CreateSemaphore(&g_answerArrived, "stickinfo", 0);
        OpenGetSickInfoTimer();
    });
    return 0;
}

void StickInfo_StartTimer(void) {
    if (g_requestTimer != TIMER_INVALID_ID) {
        TIMER_StartAppTimer(g_requestTimer);
    }
}

void StickInfo_StopTimer(void) {
    if (g_requestTimer != TIMER_INVALID_ID) {
        TIMER_StopAppTimer(g_requestTimer);
    }
}

} // extern "C"
