// The upgrade task's state machine: one handler per command, run on the
// task "sas_upgrade" only. It talks to the stick through its private
// application and to the user interface through events 14 to 19.
#ifndef TAVELLO_STICK_UPGRADE_MACHINE_H
#define TAVELLO_STICK_UPGRADE_MACHINE_H

#include "stick/app/upgrade.h"
#include "upgrade_messages.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace tavello::upgrade {

class UpgradeMachine {
public:
    void handle(uint32_t command, const uint8_t *data, uint32_t length);
    uint8_t state() const { return state_.load(); }

private:
    void ProcessResetCmd();
    void ProcessSasReadyCmd();
    void ProcessSaveCamTypeCmd(const uint8_t *data, uint32_t length);
    void ProcessSaveCamInfoCmd(const uint8_t *data, uint32_t length);
    void ProcessReqCamNewVerCmd(const uint8_t *data, uint32_t length);
    void ProcessTriggerCmd(const uint8_t *data, uint32_t length);
    void ProcessCorruptedCmd();
    void ProcessReqNewSwDataCmd(const uint8_t *data, uint32_t length);
    void ProcessNotifyNewSWParamCmd(const uint8_t *data, uint32_t length);
    void ProcessUserChooseCmd(const uint8_t *data, uint32_t length);
    void ProcessFinishToDownloadCmd(const uint8_t *data, uint32_t length);
    void ProcessReTriggerCmd();

    // Acts in state 2 only: decides from the image parameters and the marks
    // whether to serve the loader or to report to the user interface.
    void SAS_UPGRADE_Evaluate();
    // Answers the loader's last message: its start, its time request or a
    // block of the image.
    void SendUpgradeData();
    void sendImageBlock();

    // With the loader running and a fitting image the loader is served;
    // otherwise false.
    bool serveLoaderIfFitting();
    void notifyStick();
    void loaderStarted();
    void clearLoaderData();
    bool imageUsable() const;
    bool fits() const;

    // False, with the refusal traced, when the state is none of them.
    bool acceptedIn(const char *handler, std::initializer_list<uint8_t> states) const;
    void enter(uint8_t state);

    std::atomic<uint8_t> state_{SAS_UPGRADE_STATE_IDLE};
    bool upgradeRequested_ = false;
    bool imageDownloaded_ = false;
    bool loaderRunning_ = false;
    LoaderMessage lastLoader_;
    SAS_UPGRADE_Identity_t stick_{};
    SAS_UPGRADE_Identity_t image_{};
    char imagePath_[SAS_UPGRADE_PATH_MAX + 1] = {};
};

} // namespace tavello::upgrade

#endif
