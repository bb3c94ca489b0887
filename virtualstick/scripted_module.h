// Every resource of the module scripted: the scripts made from the module's
// configuration (the small ones here: resource manager, application
// information, date-time, host control), and the stick's private
// application behind the SAS resource. The module keeps the scripts it is
// given.
#ifndef TAVELLO_VIRTUALSTICK_SCRIPTED_MODULE_H
#define TAVELLO_VIRTUALSTICK_SCRIPTED_MODULE_H

#include "module_script.h"
#include "module_script_ca_support.h"
#include "module_script_config.h"
#include "module_script_mmi.h"
#include "module_script_sas.h"

#include <memory>

// The module's resource manager: answers the host's profile_enq with an
// empty profile_reply and, on the host's profile_changed, asks for the
// host's profile and records it. It never answers profile_changed with
// profile_changed, which would loop.
namespace tavello::vstick {

class RmScript : public RecordingScript {
public:
    using RecordingScript::RecordingScript;
    // The resource identifiers of each profile_reply of the host.
    std::vector<std::vector<uint32_t>> hostProfiles() const;

protected:
    void onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) override;
};

// The module's application information: answers application_info_enq with
// its application and, on enter_menu, starts the MMI dialogue.
class AiScript : public RecordingScript {
public:
    AiScript(ApplicationConfig application, std::shared_ptr<MmiScript> mmi, bool refuse = false)
        : RecordingScript(refuse), application_(std::move(application)), mmi_(std::move(mmi)) {}

protected:
    void onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) override;

private:
    const ApplicationConfig application_;
    const std::shared_ptr<MmiScript> mmi_;
};

// The module's date-time script: asks for the time with its response
// interval as soon as its session opens and records every date_time.
class DtScript : public RecordingScript {
public:
    DtScript(uint8_t intervalSeconds, bool refuse = false)
        : RecordingScript(refuse), intervalSeconds_(intervalSeconds) {}
    // The host's date_time answers with their arrival times.
    std::vector<ReceivedApdu> answers() const { return received(tag::kDateTime); }

protected:
    void onOpened(ModuleSessions &sessions, uint16_t ssnb) override;

private:
    const uint8_t intervalSeconds_;
};

// The module's host control: on a test's command it asks the host to tune
// to a service.
struct TuneRequest {
    uint16_t networkId;
    uint16_t originalNetworkId;
    uint16_t transportStreamId;
    uint16_t serviceId;
};

class HcScript : public RecordingScript {
public:
    using RecordingScript::RecordingScript;
    // Sends tune on the open session; false without one, or when refusing.
    bool sendTune(ModuleSessions &sessions, const TuneRequest &request);
};

} // namespace tavello::vstick

// The module's scripts for its resources, made from the configuration and
// handed to the module's session layer. The SAS script is not among them.
namespace tavello::vstick {

struct ModuleScripts {
    std::shared_ptr<RmScript> rm;
    std::shared_ptr<MmiScript> mmi;
    std::shared_ptr<AiScript> ai;
    std::shared_ptr<CasScript> cas;
    std::shared_ptr<DtScript> dt;
    std::shared_ptr<HcScript> hc;
};

ModuleScripts makeModuleScripts(const ModuleScriptConfig &config);
// Sets each script as its resource's script in the module.
void installModuleScripts(CiSessionModule &module, const ModuleScripts &scripts);

} // namespace tavello::vstick

namespace tavello::vstick {

struct ScriptedResources {
    ModuleScripts scripts;
    std::shared_ptr<SasScript> sas;
};

// The private application answers from the stick's configuration and locks
// the device's stream; the device outlives the module.
std::shared_ptr<SasScript> installPrivateApp(CiSessionModule &module,
                                             const VirtualStickConfig &stickConfig,
                                             VirtualStickDevice *device, bool refuse = false);

ScriptedResources installScriptedResources(CiSessionModule &module,
                                           const ModuleScriptConfig &moduleConfig,
                                           const VirtualStickConfig &stickConfig,
                                           VirtualStickDevice *device);

} // namespace tavello::vstick

#endif
