/*
 * Starts the receiver once and then follows the stick through the event bus. Middleware_Init puts
 * the handlers and listeners in place, starts the modules, then holds its thread until the task
 * "sas" runs; registering the stick application there depends on that wait succeeding. From then
 * on the two event handlers do the work. They keep no state of their own and mostly post commands
 * to the modules.
 */
#include "stick/startup/middleware.h"

#include "ciresource/mmi.h"
#include "ciresource/sas_dongle.h"
#include "ciresource/sas_resource.h"
#include "play/caption_glue.h"
#include "play/pes.h"
#include "play/play.h"
#include "runtime/apptimer.h"
#include "runtime/event.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"
#include "si/channel_list.h"
#include "si/epg_ingest.h"
#include "si/psisi_task.h"
#include "si/search.h"
#include "si/si_monitor.h"
#include "si/status_monitor.h"
#include "si/tuner_listener.h"
#include "si/zapper.h"
#include "stick/app/ccamsg.h"
#include "stick/app/stick_app.h"
#include "stick/app/stick_info.h"
#include "stick/app/tuner.h"
#include "stick/app/upgrade.h"
#include "stick/link/analysis.h"

namespace {

// Runs before initialiseModules, so an event raised while a module starts already finds its
// handler.
void registerEventHandlers() {
    EVENT_RegisterNotifyCallback(Middleware_OnStickOut, nullptr, EVENT_MODULE_RECEIVER,
                                 EVENT_STICK_OUT);
    EVENT_RegisterNotifyCallback(Middleware_OnStickReady, nullptr, EVENT_MODULE_RECEIVER,
                                 EVENT_STICK_READY);
    ANALYSIS_RegisterDecoderEvents();
}

// The modules of the lower libraries hand on to those of the higher ones
// through these registrations; they come before any task that calls them.
void registerListeners() {
    StickApp_RegisterSasReceivers();
    SI_RegisterTunerListener();
}

// A module that fails to start says so in its own trace lines; the others
// start all the same.
void initialiseModules() {
    // The calls follow this written order, row by row, so a module's place here is its place in
    // the start: TIMER_Init first, StickInfo_Init last.
    int (*const modules[])(void) = {
        TIMER_Init, Tuner_Init,  CCAMsg_Init,     SEARCH_Init,  PSISI_Init,
        PES_Init,   EPG_Init,    CHANNEL_Init,    MONITOR_Init, MONITOR_Psisi_Init,
        PLAY_Init,  ZAPPER_Init, SASUPGRADE_Init, ST_Init,      StickInfo_Init,
    };
    for (int (*init)(void) : modules) {
        init();
    }
}

// true once the task "sas" runs; false when it did not within the limit.
bool waitForSasTask() {
    const uint64_t start = SM_GetTickCount64();
    while (SAS_IsTaskRunning() == 0) {
        // The limit is tested before each sleep: 50 ms steps and a 10000 ms limit give at most
        // about 200 sleeps, and a task already running costs none.
        if (SM_GetTickCount64() - start >= MIDDLEWARE_SAS_WAIT_LIMIT_MS) {
            return false;
        }
        SM_Sleep(MIDDLEWARE_SAS_WAIT_STEP_MS);
    }
    return true;
}

} // namespace

extern "C" {

void Middleware_Init(void) {
    registerEventHandlers();
    registerListeners();
    initialiseModules();
    // After a timeout the modules and handlers stay in place; a later stick-ready event can still
    // start the information timer through Middleware_OnStickReady.
    if (!waitForSasTask()) {
        sm_trace_l4(TRACE_MOD_SAS,
                    "Middleware_Init() - task sas not running after %u ms, stick application "
                    "not registered\r\n",
                    static_cast<unsigned>(MIDDLEWARE_SAS_WAIT_LIMIT_MS));
        return;
    }
    SAS_Dongle_Register();
    StickInfo_StartTimer();
}

void Middleware_OnStickOut(uint32_t module, uint32_t eventId, void *, void *, uint32_t) {
    if (module != EVENT_MODULE_RECEIVER || eventId != EVENT_STICK_OUT) {
        return;
    }
    TUNER_SendMsg(TUNER_CMD_DONGLE_OUT, nullptr, 0);
    SEARCH_SendCmd(SEARCH_CMD_RESET, nullptr, 0);
    // Both handlers send ZAPPER_CMD_RESET; this one byte tells the zapper which stick state caused
    // it.
    const uint8_t stickOut = ZAPPER_RESET_STICK_OUT;
    ZAPPER_SendMsg(ZAPPER_CMD_RESET, &stickOut, sizeof(stickOut));
    SAS_UPGRADE_SendMsg(SAS_UPGRADE_CMD_RESET, nullptr, 0);
    PLAY_SendMsg(PLAY_CMD_ES_CLOSE, nullptr, 0);
    MONITOR_StopStatusMonitor(MONITOR_TYPE_BOTH);
    StickInfo_StopTimer();
    MMI_SetDisplayEnable(1);
}

// Sends nothing to the tuner, the search or playback, and does not restart the status monitors
// that Middleware_OnStickOut stopped.
void Middleware_OnStickReady(uint32_t module, uint32_t eventId, void *, void *, uint32_t) {
    if (module != EVENT_MODULE_RECEIVER || eventId != EVENT_STICK_READY) {
        return;
    }
    const uint8_t stickReady = ZAPPER_RESET_STICK_READY;
    ZAPPER_SendMsg(ZAPPER_CMD_RESET, &stickReady, sizeof(stickReady));
    SAS_UPGRADE_SendMsg(SAS_UPGRADE_CMD_SAS_READY, nullptr, 0);
    StickInfo_StartTimer();
}

} // extern "C"
