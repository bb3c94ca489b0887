// What the module's resource scripts do, read from the virtual stick's JSON
// configuration:
//   "module_steps": {"rm": {"omit": false, "refuse": false, "delay_ms": 0,
//                           "close_and_reopen": false}, "ai": ..., "cas",
//                    "dt", "mmi", "hc", "sas"},
//   "application": {"type": 1, "manufacturer": "0x0001", "code": "0x0001",
//                   "menu": "Virtual CAM"},
//   "ca_system_ids": ["0x0604"],
//   "date_time_interval": 10,
//   "menus": {"main": {"kind": "menu" | "list", "title": "...",
//                      "sub_title": "...", "bottom": "...",
//                      "items": ["..."], "next": ["pin", ""]},
//             "pin": {"kind": "enquiry", "text": "...", "blind": true,
//                     "answer_length": 4, "next": "close"}}
// Numbers may be JSON numbers or texts such as "0x0604". Values of the wrong
// type or out of range, unknown keys and unknown menu kinds make the
// configuration unusable.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_CONFIG_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_CONFIG_H

#include "ci_session_module.h"
#include "module_script_mmi.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavello::vstick {

// The application the module announces.
struct ApplicationConfig {
    uint8_t type = 0x01; // conditional access
    uint16_t manufacturer = 0x0001;
    uint16_t code = 0x0001;
    std::string menu = "Virtual CAM";
};

struct ScriptStepConfig {
    bool omit = false;
    bool refuse = false;
    uint32_t delayMs = 0;
    bool closeAndReopen = false;
};

struct ModuleScriptConfig {
    std::map<uint32_t, ScriptStepConfig> steps; // by resource identifier
    ApplicationConfig application;
    std::vector<uint16_t> caSystemIds;
    uint8_t dateTimeIntervalSeconds = 10;
    MmiEntries menus;

    ScriptStepConfig step(uint32_t ressId) const;
};

// The members of the configuration's top level read here.
inline constexpr std::string_view kModuleScriptKeys[] = {
    "module_steps", "application", "ca_system_ids", "date_time_interval", "menus"};

// The module's sessions in their order, with each step's omit, delay and
// close-and-reopen.
std::vector<SessionStep> moduleSessionSteps(const ModuleScriptConfig &config);

// Nothing, with the reason in *error (one line naming the key), when the
// text is no JSON object or a value of these members is unusable. Other
// top-level members are left to the stick's own configuration reader.
std::optional<ModuleScriptConfig> parseModuleScriptConfig(const std::string &json,
                                                          std::string *error);
std::optional<ModuleScriptConfig> loadModuleScriptConfig(const std::string &path,
                                                         std::string *error);

} // namespace tavello::vstick

#endif
