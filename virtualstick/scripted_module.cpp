#include "scripted_module.h"

#include "module_apdu.h"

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
    ScriptedResources resources;
    resources.scripts = makeModuleScripts(moduleConfig);
    installModuleScripts(module, resources.scripts);
    resources.sas =
        installPrivateApp(module, stickConfig, device, moduleConfig.step(resource::kSas).refuse);
    return resources;
}

} // namespace tavello::vstick
