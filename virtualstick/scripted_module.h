// Every resource of the module scripted: the scripts made from the module's
// configuration, and the stick's private application behind the SAS
// resource. The module keeps the scripts it is given.
#ifndef TAVELLO_VIRTUALSTICK_SCRIPTED_MODULE_H
#define TAVELLO_VIRTUALSTICK_SCRIPTED_MODULE_H

#include "module_script_sas.h"
#include "module_scripts.h"

#include <memory>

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
