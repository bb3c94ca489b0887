/*
 * Connects the stick's incoming messages to their handlers: a local receiver table gets one
 * function for each group of messages and is then registered in a single call.
 */
#include "stick/app/stick_app.h"

#include "ciresource/sas_dongle.h"
#include "stick/app/ccamsg.h"
#include "stick/app/stick_info.h"
#include "stick/app/tuner.h"
#include "stick/app/upgrade.h"

extern "C" void StickApp_RegisterSasReceivers(void) {
    SAS_Dongle_Receivers receivers{};
    receivers.tunerAnswer = Tuner_SASNotifyRsp;
    receivers.upgradeMessage = SAS_UPGRADE_Process;
    receivers.deviceInfo = SAS_Dongle_SaveDongleInfo;
    receivers.caMessage = CCAMsg_SasDataProc;
    receivers.customisation = SAS_Dongle_SaveCustomiseInfo;
    SAS_Dongle_SetReceivers(&receivers);
}
