// Reading the scripts' part of the configuration with QtCore's JSON classes.
#include "module_script_config.h"

#include "config_json_fields.h"

namespace tavello::vstick {

namespace {

// Short step names and the resources they configure. The reader uses the table both to look steps
// up and to list the permitted keys, so a new step needs only a new row.
const std::pair<const char *, uint32_t> kStepNames[] = {{"rm", resource::kResourceManager},
                                                        {"ai", resource::kApplicationInfo},
                                                        {"cas", resource::kCaSupport},
                                                        {"dt", resource::kDateTime},
                                                        {"mmi", resource::kMmi},
                                                        {"hc", resource::kHostControl},
                                                        {"sas", resource::kSas}};

ScriptStepConfig readStep(JsonFields step) {
    step.allowOnly({"omit", "refuse", "delay_ms", "close_and_reopen"});
    ScriptStepConfig config;
    config.omit = step.flag("omit");
    config.refuse = step.flag("refuse");
    config.delayMs = step.number<uint32_t>("delay_ms", 0);
    config.closeAndReopen = step.flag("close_and_reopen");
    return config;
}

ApplicationConfig readApplication(JsonFields application) {
    application.allowOnly({"type", "manufacturer", "code", "menu"});
    ApplicationConfig config;
    // The struct's own initial values serve as fallbacks, which keeps the defaults in one place.
    config.type = application.number<uint8_t>("type", config.type);
    config.manufacturer = application.number<uint16_t>("manufacturer", config.manufacturer);
    config.code = application.number<uint16_t>("code", config.code);
    config.menu = application.text("menu", config.menu);
    return config;
}

MmiEntry readEntry(JsonFields &entry) {
    MmiEntry read;
    // The kind is read first because it decides which keys are permitted and what "next" is: one
    // text for an enquiry, a list of texts for a menu or list.
    const std::string kind = entry.text("kind", "menu");
    if (kind == "enquiry") {
        entry.allowOnly({"kind", "text", "blind", "answer_length", "next"});
        read.kind = MmiEntry::Kind::Enquiry;
        read.text = entry.text("text");
        read.blind = entry.flag("blind");
        read.answerLength = entry.number<uint8_t>("answer_length", 0);
        read.nextOnAnswer = entry.text("next");
        return read;
    }
    if (kind != "menu" && kind != "list") {
        entry.fail("kind", "unknown kind \"" + kind + "\" (known: menu, list, enquiry)");
        return read;
    }
    entry.allowOnly({"kind", "title", "sub_title", "bottom", "items", "next"});
    read.kind = kind == "list" ? MmiEntry::Kind::List : MmiEntry::Kind::Menu;
    read.title = entry.text("title");
    read.subTitle = entry.text("sub_title");
    read.bottom = entry.text("bottom");
    read.items = entry.texts("items");
    read.next = entry.texts("next");
    return read;
}

// Reads every section against one shared fault and tests it once at the end, so a partly filled
// configuration never reaches the caller. The fault pointer must not be null, since it is
// dereferenced without a test.
std::optional<ModuleScriptConfig> readModuleScriptConfig(const QJsonObject &document,
                                                         ConfigFault *fault) {
    JsonFields root(document, "", fault);
    ModuleScriptConfig config;
    JsonFields steps = root.object("module_steps");
    std::vector<std::string_view> stepNames;
    for (const auto &[name, ressId] : kStepNames) {
        stepNames.emplace_back(name);
        if (steps.has(name)) {
            config.steps[ressId] = readStep(steps.object(name));
        }
    }
    // Has to follow the loop, which fills stepNames. The views stay valid because they point at
    // the table's string literals.
    steps.allowOnly(stepNames);
    config.application = readApplication(root.object("application"));
    for (int64_t id : root.integers("ca_system_ids", 0, 0xFFFF)) {
        // The range passed to integers() is that of uint16_t, so the cast drops nothing: "0x0604"
        // becomes 1540.
        config.caSystemIds.push_back(static_cast<uint16_t>(id));
    }
    config.dateTimeIntervalSeconds =
        root.number<uint8_t>("date_time_interval", config.dateTimeIntervalSeconds);
    // Names used in "next" are not matched against the menus here; one without an entry makes
    // show() return false during the dialogue.
    for (auto &[name, entry] : root.namedObjects("menus")) {
        config.menus[name] = readEntry(entry);
    }
    if (fault->any()) {
        return std::nullopt;
    }
    return config;
}

// Lets the callers report and return in one statement; error may be null when the reason is not
// wanted.
std::optional<ModuleScriptConfig> fail(std::string *error, const std::string &reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return std::nullopt;
}

} // namespace

ScriptStepConfig ModuleScriptConfig::step(uint32_t ressId) const {
    // Uses find because operator[] would insert and cannot be called on a const map. A resource
    // without a configured step gets the defaults: not omitted, not refusing, no delay.
    auto found = steps.find(ressId);
    return found != steps.end() ? found->second : ScriptStepConfig{};
}

// The default script fixes which sessions exist and their order; the configuration only adjusts
// them. With "dt" set to a delay_ms of 500, just the step for kDateTime gets 500 and the others
// keep a delay of 0. The refuse flag is not copied, as it belongs to the resource scripts, which
// take it in their constructors.
std::vector<SessionStep> moduleSessionSteps(const ModuleScriptConfig &config) {
    std::vector<SessionStep> steps = defaultSessionScript();
    for (SessionStep &session : steps) {
        const ScriptStepConfig step = config.step(session.ressId);
        session.omit = step.omit;
        session.delayMs = step.delayMs;
        session.closeAndReopen = step.closeAndReopen;
    }
    return steps;
}

std::optional<ModuleScriptConfig> parseModuleScriptConfig(const std::string &json,
                                                          std::string *error) {
    std::string problem;
    std::optional<QJsonObject> document =
        parseConfigObject(QByteArray::fromStdString(json), &problem);
    ConfigFault fault;
    std::optional<ModuleScriptConfig> config =
        document ? readModuleScriptConfig(*document, &fault) : std::nullopt;
    if (!config) {
        // Two sources of failure: without a document the reason is in problem, otherwise in the
        // fault that the field readers filled.
        return fail(error, document ? fault.text() : problem);
    }
    return config;
}

std::optional<ModuleScriptConfig> loadModuleScriptConfig(const std::string &path,
                                                         std::string *error) {
    std::string problem;
    std::optional<QJsonObject> document = readConfigObject(path, &problem);
    if (!document) {
        return fail(error, problem);
    }
    ConfigFault fault;
    std::optional<ModuleScriptConfig> config = readModuleScriptConfig(*document, &fault);
    if (!config) {
        // Field faults do not know the file, so the path is put in front; a reading problem is
        // passed on above as readConfigObject worded it.
        return fail(error, path + ": " + fault.text());
    }
    return config;
}

} // namespace tavello::vstick
