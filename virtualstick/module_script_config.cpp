// Reading the scripts' part of the configuration with QtCore's JSON classes.
#include "module_script_config.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavello::vstick {

namespace {

const std::pair<const char *, uint32_t> kStepNames[] = {{"rm", resource::kResourceManager},
                                                        {"ai", resource::kApplicationInfo},
                                                        {"cas", resource::kCaSupport},
                                                        {"dt", resource::kDateTime},
                                                        {"mmi", resource::kMmi},
                                                        {"hc", resource::kHostControl},
                                                        {"sas", resource::kSas}};

uint32_t number(const QJsonValue &value, uint32_t fallback) {
    bool ok = true;
    const uint32_t parsed = value.isString() ? value.toString().toUInt(&ok, 0)
                                             : static_cast<uint32_t>(value.toDouble(fallback));
    return ok ? parsed : fallback;
}

std::string text(const QJsonObject &object, const char *key) {
    return object.value(key).toString().toStdString();
}

std::vector<std::string> texts(const QJsonValue &value) {
    std::vector<std::string> result;
    for (const QJsonValue &entry : value.toArray()) {
        result.push_back(entry.toString().toStdString());
    }
    return result;
}

ScriptStepConfig readStep(const QJsonObject &object) {
    ScriptStepConfig step;
    step.omit = object.value("omit").toBool();
    step.refuse = object.value("refuse").toBool();
    step.delayMs = number(object.value("delay_ms"), 0);
    step.closeAndReopen = object.value("close_and_reopen").toBool();
    return step;
}

ApplicationConfig readApplication(const QJsonObject &object) {
    ApplicationConfig application;
    application.type = static_cast<uint8_t>(number(object.value("type"), application.type));
    application.manufacturer =
        static_cast<uint16_t>(number(object.value("manufacturer"), application.manufacturer));
    application.code = static_cast<uint16_t>(number(object.value("code"), application.code));
    if (object.contains("menu")) {
        application.menu = text(object, "menu");
    }
    return application;
}

std::optional<MmiEntry> readEntry(const QJsonObject &object) {
    MmiEntry entry;
    const QString kind = object.value("kind").toString("menu");
    if (kind == "enquiry") {
        entry.kind = MmiEntry::Kind::Enquiry;
        entry.text = text(object, "text");
        entry.blind = object.value("blind").toBool();
        entry.answerLength = static_cast<uint8_t>(number(object.value("answer_length"), 0));
        entry.nextOnAnswer = text(object, "next");
        return entry;
    }
    if (kind != "menu" && kind != "list") {
        return std::nullopt;
    }
    entry.kind = kind == "list" ? MmiEntry::Kind::List : MmiEntry::Kind::Menu;
    entry.title = text(object, "title");
    entry.subTitle = text(object, "sub_title");
    entry.bottom = text(object, "bottom");
    entry.items = texts(object.value("items"));
    entry.next = texts(object.value("next"));
    return entry;
}

std::optional<ModuleScriptConfig> fail(std::string *error, const std::string &reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return std::nullopt;
}

} // namespace

ScriptStepConfig ModuleScriptConfig::step(uint32_t ressId) const {
    auto found = steps.find(ressId);
    return found != steps.end() ? found->second : ScriptStepConfig{};
}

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
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (!document.isObject()) {
        return fail(error, parseError.errorString().toStdString());
    }
    const QJsonObject root = document.object();
    ModuleScriptConfig config;
    const QJsonObject steps = root.value("module_steps").toObject();
    for (const auto &[name, ressId] : kStepNames) {
        if (steps.contains(name)) {
            config.steps[ressId] = readStep(steps.value(name).toObject());
        }
    }
    config.application = readApplication(root.value("application").toObject());
    for (const QJsonValue &id : root.value("ca_system_ids").toArray()) {
        config.caSystemIds.push_back(static_cast<uint16_t>(number(id, 0)));
    }
    config.dateTimeIntervalSeconds = static_cast<uint8_t>(
        number(root.value("date_time_interval"), config.dateTimeIntervalSeconds));
    const QJsonObject menus = root.value("menus").toObject();
    for (auto entry = menus.begin(); entry != menus.end(); ++entry) {
        std::optional<MmiEntry> read = readEntry(entry.value().toObject());
        if (!read) {
            return fail(error, "menu entry \"" + entry.key().toStdString() + "\": unknown kind");
        }
        config.menus[entry.key().toStdString()] = *read;
    }
    return config;
}

std::optional<ModuleScriptConfig> loadModuleScriptConfig(const std::string &path,
                                                         std::string *error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(error, "cannot open " + path);
    }
    return parseModuleScriptConfig(file.readAll().toStdString(), error);
}

} // namespace tavello::vstick
