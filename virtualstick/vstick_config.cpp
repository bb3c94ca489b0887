// Reading the configuration with QtCore's JSON classes.
#include "vstick_config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace tavello::vstick {

namespace {

// Numbers may be written as JSON numbers or as texts such as "0x2012".
std::optional<uint32_t> unsignedValue(const QJsonValue &value) {
    if (value.isDouble() && value.toDouble() >= 0) {
        return static_cast<uint32_t>(value.toDouble());
    }
    if (value.isString()) {
        bool ok = false;
        uint32_t parsed = value.toString().toUInt(&ok, 0);
        if (ok) {
            return parsed;
        }
    }
    return std::nullopt;
}

uint32_t unsignedOr(const QJsonValue &value, uint32_t fallback) {
    return unsignedValue(value).value_or(fallback);
}

std::vector<PlpConfig> readPlps(const QJsonArray &plps, const QDir &base) {
    std::vector<PlpConfig> result;
    for (const QJsonValue &entry : plps) {
        QJsonObject plp = entry.toObject();
        PlpConfig config;
        config.id = plp.value("id").toInt();
        config.profile = plp.value("profile").toInt();
        config.tsPath =
            QDir::cleanPath(base.absoluteFilePath(plp.value("ts").toString())).toStdString();
        result.push_back(config);
    }
    return result;
}

// A time as UTC seconds, or an ISO 8601 text such as "2022-04-02T06:00:00Z".
std::optional<int64_t> utcSecondsValue(const QJsonValue &value) {
    if (value.isDouble()) {
        return static_cast<int64_t>(value.toDouble());
    }
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time.toSecsSinceEpoch();
}

TimeInjection readTimeInjection(const QJsonObject &object) {
    TimeInjection time;
    time.utcStart = utcSecondsValue(object.value("utc_start"));
    if (object.value("offset_minutes").isDouble()) {
        time.offsetMinutes = object.value("offset_minutes").toInt();
    }
    time.delayMs = unsignedOr(object.value("delay_ms"), time.delayMs);
    time.intervalMs = unsignedOr(object.value("interval_ms"), time.intervalMs);
    return time;
}

std::optional<MultiplexConfig> readMultiplex(const QJsonObject &object, const QDir &base) {
    MultiplexConfig mux;
    mux.frequencyKhz = unsignedOr(object.value("frequency_khz"), 0);
    mux.system = object.value("system").toString("T2").toStdString();
    mux.bandwidthMhz = unsignedOr(object.value("bandwidth_mhz"), 8);
    mux.plps = readPlps(object.value("plps").toArray(), base);
    mux.strength = object.value("strength").toInt();
    mux.quality = object.value("quality").toInt();
    mux.bitrate = unsignedOr(object.value("bitrate"), 0);
    mux.injectTime = object.value("inject_time").toBool();
    mux.time = readTimeInjection(object.value("time").toObject());
    if (mux.frequencyKhz == 0 || mux.bitrate == 0 || mux.plps.empty()) {
        return std::nullopt;
    }
    return mux;
}

std::optional<FaultStep> readFault(const QJsonObject &object, const QDir &base) {
    static const std::pair<const char *, FaultStep::Action> kActions[] = {
        {"unplug", FaultStep::Action::Unplug},
        {"plug", FaultStep::Action::Plug},
        {"reset", FaultStep::Action::Reset},
        {"fail_write", FaultStep::Action::FailWrite},
        {"stall_write", FaultStep::Action::StallWrite},
        {"replace_stream", FaultStep::Action::ReplaceStream}};
    FaultStep step;
    const QString action = object.value("do").toString();
    auto known = std::find_if(std::begin(kActions), std::end(kActions),
                              [&](const auto &entry) { return action == entry.first; });
    if (known == std::end(kActions)) {
        return std::nullopt;
    }
    step.action = known->second;
    step.afterMs = unsignedOr(object.value("after_ms"), 0);
    step.forMs = unsignedOr(object.value("for_ms"), 0);
    step.frequencyKhz = unsignedOr(object.value("frequency_khz"), 0);
    step.plpId = object.value("plp").toInt();
    if (step.action == FaultStep::Action::ReplaceStream) {
        step.tsPath =
            QDir::cleanPath(base.absoluteFilePath(object.value("ts").toString())).toStdString();
    }
    return step;
}

std::optional<VirtualStickConfig> fail(std::string *error, const std::string &reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return std::nullopt;
}

} // namespace

std::optional<VirtualStickConfig> loadVirtualStickConfig(const std::string &path,
                                                         std::string *error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(error, "cannot open " + path);
    }
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        return fail(error, path + ": " + parseError.errorString().toStdString());
    }
    QJsonObject root = document.object();
    QDir base = QFileInfo(file).absoluteDir();
    VirtualStickConfig config;
    QJsonObject identity = root.value("identity").toObject();
    config.vendorId = static_cast<uint16_t>(unsignedOr(identity.value("vid"), config.vendorId));
    config.productId = static_cast<uint16_t>(unsignedOr(identity.value("pid"), config.productId));
    config.resetMs = unsignedOr(root.value("reset_ms"), config.resetMs);
    config.info = root.value("info").toString().toStdString();
    config.type = root.value("type").toString().toStdString();
    config.customisation = root.value("customisation").toString().toStdString();
    for (const QJsonValue &entry : root.value("multiplexes").toArray()) {
        std::optional<MultiplexConfig> mux = readMultiplex(entry.toObject(), base);
        if (!mux) {
            return fail(error, path + ": a multiplex lacks frequency, bit rate or PLP streams");
        }
        config.multiplexes.push_back(*mux);
    }
    for (const QJsonValue &entry : root.value("faults").toArray()) {
        std::optional<FaultStep> fault = readFault(entry.toObject(), base);
        if (!fault) {
            return fail(error, path + ": a fault has no known \"do\" (unplug, plug, reset, "
                                      "fail_write, stall_write, replace_stream)");
        }
        config.faults.push_back(*fault);
    }
    return config;
}

} // namespace tavello::vstick
