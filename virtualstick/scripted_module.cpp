/*
 * Builds the scripts that play the module's end of each resource session and registers them with
 * the session module under their resource identifiers. The configuration supplies both what a
 * script answers and whether it refuses. Once installed, the scripts are driven by callbacks: an
 * opened session or an arriving APDU leads to a reply sent on the same session number, while a
 * tune request starts from a direct call. The caller gets shared pointers to the same script
 * objects the module was given, so it can read their records or command them while the module
 * runs.
 */
#include "scripted_module.h"

#include "module_pdu_coding.h"
#include "runtime/sm_bytes.h"

#include <algorithm>

namespace tavello::vstick {

std::shared_ptr<SasScript> installPrivateApp(CiSessionModule &module,
                                             const VirtualStickConfig &stickConfig,
                                             VirtualStickDevice *device, bool refuse) {
    auto sas =
        std::make_shared<SasScript>(std::make_shared<PrivateApp>(stickConfig, device), refuse);
    module.setResourceScript(resource::kSas, sas);
    return sas;
}

ScriptedResources installScriptedResources(CiSessionModule &module,
                                           const ModuleScriptConfig &moduleConfig,
                                           const VirtualStickConfig &stickConfig,
                                           VirtualStickDevice *device) {
    // The SAS script is installed separately because it needs the stick's configuration and
    // device. Its refusal flag still comes from the module configuration, like those of the other
    // scripts.
    ScriptedResources resources;
    resources.scripts = makeModuleScripts(moduleConfig);
    installModuleScripts(module, resources.scripts);
    resources.sas =
        installPrivateApp(module, stickConfig, device, moduleConfig.step(resource::kSas).refuse);
    return resources;
}

ModuleScripts makeModuleScripts(const ModuleScriptConfig &config) {
    auto refuses = [&](uint32_t ressId) { return config.step(ressId).refuse; };
    ModuleScripts scripts;
    scripts.rm = std::make_shared<RmScript>(refuses(resource::kResourceManager));
    // The MMI script has to exist before the application information script, which takes a shared
    // pointer to it and would otherwise hold null and ignore enter_menu.
    scripts.mmi = std::make_shared<MmiScript>(config.menus, refuses(resource::kMmi));
    scripts.ai = std::make_shared<AiScript>(config.application, scripts.mmi,
                                            refuses(resource::kApplicationInfo));
    scripts.cas = std::make_shared<CasScript>(config.caSystemIds, refuses(resource::kCaSupport));
    scripts.dt =
        std::make_shared<DtScript>(config.dateTimeIntervalSeconds, refuses(resource::kDateTime));
    scripts.hc = std::make_shared<HcScript>(refuses(resource::kHostControl));
    return scripts;
}

void installModuleScripts(CiSessionModule &module, const ModuleScripts &scripts) {
    module.setResourceScript(resource::kResourceManager, scripts.rm);
    module.setResourceScript(resource::kApplicationInfo, scripts.ai);
    module.setResourceScript(resource::kCaSupport, scripts.cas);
    module.setResourceScript(resource::kDateTime, scripts.dt);
    module.setResourceScript(resource::kMmi, scripts.mmi);
    module.setResourceScript(resource::kHostControl, scripts.hc);
}

// Refusing silences just the reply to profile_enq; a profile_changed from the host is still
// followed by an enquiry.
void RmScript::onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) {
    if (apdu.tag == tag::kProfileEnq && !refuses()) {
        send(sessions, ssnb, tag::kProfileReply);
    } else if (apdu.tag == tag::kProfileChanged) {
        send(sessions, ssnb, tag::kProfileEnq);
    }
}

// Splits each recorded reply body into four-byte big-endian identifiers. An empty body still adds
// an empty list, so the result has one entry per reply, in the order of the records. One to three
// bytes left at the end are dropped: a body of 10 bytes gives two identifiers.
std::vector<std::vector<uint32_t>> RmScript::hostProfiles() const {
    std::vector<std::vector<uint32_t>> profiles;
    for (const ReceivedApdu &reply : received(tag::kProfileReply)) {
        std::vector<uint32_t> ids;
        for (size_t at = 0; at + 4 <= reply.body.size(); at += 4) {
            ids.push_back(SM_ReadU32BE(reply.body.data() + at));
        }
        profiles.push_back(ids);
    }
    return profiles;
}

void AiScript::onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) {
    if (apdu.tag == tag::kApplicationInfoEnq && !refuses()) {
        std::vector<uint8_t> body = {application_.type};
        apdu::appendU16(body, application_.manufacturer);
        apdu::appendU16(body, application_.code);
        // The length goes out in a single byte, so the text is cut to match it: a menu of 300
        // characters is sent as length 255 and its first 255 characters.
        const size_t menuLength = std::min<size_t>(application_.menu.size(), 0xFF);
        body.push_back(static_cast<uint8_t>(menuLength));
        body.insert(body.end(), application_.menu.begin(), application_.menu.begin() + menuLength);
        send(sessions, ssnb, tag::kApplicationInfo, body);
    } else if (apdu.tag == tag::kEnterMenu && mmi_) {
        mmi_->startDialogue(sessions);
    }
}

void DtScript::onOpened(ModuleSessions &sessions, uint16_t ssnb) {
    if (!refuses()) {
        send(sessions, ssnb, tag::kDateTimeEnq, {intervalSeconds_});
    }
}

bool HcScript::sendTune(ModuleSessions &sessions, const TuneRequest &request) {
    // The session number is looked up at each call, so a tune after the session was reopened goes
    // to the current one. The body is the four 16-bit identifiers, eight bytes in this order.
    const std::optional<uint16_t> ssnb = session();
    if (!ssnb || refuses()) {
        return false;
    }
    std::vector<uint8_t> body;
    apdu::appendU16(body, request.networkId);
    apdu::appendU16(body, request.originalNetworkId);
    apdu::appendU16(body, request.transportStreamId);
    apdu::appendU16(body, request.serviceId);
    return send(sessions, *ssnb, tag::kTune, body);
}

} // namespace tavello::vstick
