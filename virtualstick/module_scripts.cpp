/*
 * Builds the scripts from the configuration and registers them with the module. The two steps are
 * separate, and the scripts are shared pointers, so the caller can keep using the same objects
 * after installing them.
 */
#include "module_scripts.h"

namespace tavello::vstick {

ModuleScripts makeModuleScripts(const ModuleScriptConfig &config) {
    // Looks up per resource whether its script is to refuse.
    auto refuses = [&](uint32_t ressId) { return config.step(ressId).refuse; };
    ModuleScripts scripts;
    scripts.rm = std::make_shared<RmScript>(refuses(resource::kResourceManager));
    scripts.mmi = std::make_shared<MmiScript>(config.menus, refuses(resource::kMmi));
    // The application information script is given the MMI script, so that one must exist first.
    scripts.ai = std::make_shared<AiScript>(config.application, scripts.mmi,
                                            refuses(resource::kApplicationInfo));
    scripts.cas = std::make_shared<CasScript>(config.caSystemIds, refuses(resource::kCaSupport));
    scripts.dt =
        std::make_shared<DtScript>(config.dateTimeIntervalSeconds, refuses(resource::kDateTime));
    scripts.hc = std::make_shared<HcScript>(refuses(resource::kHostControl));
    return scripts;
}

void installModuleScripts(CiSessionModule &module, const ModuleScripts &scripts) {
    // The resource identifiers here must match those whose refuse setting was read in
    // makeModuleScripts.
    module.setResourceScript(resource::kResourceManager, scripts.rm);
    module.setResourceScript(resource::kApplicationInfo, scripts.ai);
    module.setResourceScript(resource::kCaSupport, scripts.cas);
    module.setResourceScript(resource::kDateTime, scripts.dt);
    module.setResourceScript(resource::kMmi, scripts.mmi);
    module.setResourceScript(resource::kHostControl, scripts.hc);
}

} // namespace tavello::vstick
