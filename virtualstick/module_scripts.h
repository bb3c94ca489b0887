// The module's scripts for its resources, made from the configuration and
// handed to the module's session layer. The SAS script is not among them.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPTS_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPTS_H

#include "module_script_ai.h"
#include "module_script_cas.h"
#include "module_script_config.h"
#include "module_script_dt.h"
#include "module_script_hc.h"
#include "module_script_rm.h"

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

#endif
