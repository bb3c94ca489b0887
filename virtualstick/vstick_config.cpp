// Reading the configuration with QtCore's JSON classes, strictly: a value
// of the wrong type or out of range, a missing member or an unknown key
// makes the whole file unusable, with the key named.
#include "vstick_config.h"

#include "config_json_fields.h"
#include "module_script_config.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <limits>

namespace tavello::vstick {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// The TDT carries the date as a 16-bit modified Julian date: from
// 1858-11-17 (40587 days before 1970) to 2038-04-22.
constexpr int64_t kEarliestUtc = -40587 * kSecondsPerDay;
// Day 65535 is the last that fits in 16 bits, so the limit is the second before day 65536: 24949 *
// 86400 - 1 = 2155593599. That exceeds a signed 32-bit value, hence int64_t.
constexpr int64_t kLatestUtc = (65536 - 40587) * kSecondsPerDay - 1;
// The TOT's offset is two BCD digits of hours and two of minutes.
constexpr int kLargestOffsetMinutes = 99 * 60 + 59;
// PLP ids, profiles, signal strength and quality travel as single bytes.
constexpr int kLargestByte = 255;
constexpr uint32_t kLargestTime = std::numeric_limits<uint32_t>::max();

// An absolute path keeps its own root, a relative one is joined to base: "../ts/a.ts" under
// /etc/stick gives /etc/ts/a.ts. Whether the file exists is not checked here.
std::string relativeTo(const QDir &base, const std::string &path) {
    return QDir::cleanPath(base.absoluteFilePath(QString::fromStdString(path))).toStdString();
}

std::vector<PlpConfig> readPlps(JsonFields &mux, const QDir &base) {
    std::vector<PlpConfig> result;
    for (JsonFields &plp : mux.objects("plps")) {
        plp.allowOnly({"id", "profile", "ts"});
        PlpConfig config;
        config.id = plp.number<int>("id", 0, 0, kLargestByte);
        config.profile = plp.number<int>("profile", 0, 0, kLargestByte);
        if (plp.require("ts")) {
            config.tsPath = relativeTo(base, plp.text("ts"));
        }
        result.push_back(config);
    }
    return result;
}

// A time as UTC seconds, or an ISO 8601 text such as "2022-04-02T06:00:00Z".
std::optional<int64_t> readUtcStart(JsonFields &time) {
    // Nothing comes back both for an absent key and for a bad one; only the bad one has recorded a
    // fault, which loadVirtualStickConfig looks for at the end.
    if (!time.has("utc_start")) {
        return std::nullopt;
    }
    const QJsonValue value = time.value("utc_start");
    if (value.isDouble()) {
        return time.integer("utc_start", 0, kEarliestUtc, kLatestUtc);
    }
    // A value that is neither number nor text, such as true, becomes an empty string here and
    // fails as a date. "2022-04-02T06:00:00Z" gives 1648879200; a text without Z or an offset is
    // taken as the machine's local time.
    const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!date.isValid()) {
        time.fail("utc_start", "expected an ISO 8601 time such as \"2022-04-02T06:00:00Z\" or "
                               "a number of UTC seconds");
        return std::nullopt;
    }
    const int64_t seconds = date.toSecsSinceEpoch();
    // The numeric branch hands its limits to integer(); a parsed text needs the same check here.
    if (seconds < kEarliestUtc || seconds > kLatestUtc) {
        time.fail("utc_start", "outside the dates a TDT carries (1858-11-17 to 2038-04-22)");
        return std::nullopt;
    }
    return seconds;
}

TimeInjection readTimeInjection(JsonFields time) {
    time.allowOnly({"utc_start", "offset_minutes", "delay_ms", "interval_ms",
                    "present_following_from_schedule"});
    TimeInjection injection;
    injection.utcStart = readUtcStart(time);
    // The key is asked for first so that an absent offset stays empty, which means the machine's
    // time zone, while a written 0 means no offset from UTC.
    if (time.has("offset_minutes")) {
        injection.offsetMinutes =
            time.number<int>("offset_minutes", 0, -kLargestOffsetMinutes, kLargestOffsetMinutes);
    }
    // The struct's initial values serve as defaults, so absent keys leave a delay of 0 ms and an
    // interval of 5000 ms.
    injection.delayMs = time.number<uint32_t>("delay_ms", injection.delayMs);
    injection.intervalMs = time.number<uint32_t>("interval_ms", injection.intervalMs);
    injection.presentFollowingFromSchedule = time.flag("present_following_from_schedule");
    return injection;
}

MultiplexConfig readMultiplex(JsonFields &mux, const QDir &base) {
    mux.allowOnly({"frequency_khz", "system", "bandwidth_mhz", "plps", "strength", "quality",
                   "bitrate", "inject_time", "time"});
    MultiplexConfig config;
    if (mux.require("frequency_khz")) {
        config.frequencyKhz = mux.number<uint32_t>("frequency_khz", 0, 1);
    }
    config.system = mux.text("system", config.system);
    // Reading goes on after this fault; the unknown text stays in config, which the loader later
    // drops with the rest.
    if (config.system != "T2" && config.system != "T") {
        mux.fail("system", "unknown system \"" + config.system + "\" (known: T2, T)");
    }
    config.bandwidthMhz =
        mux.number<uint32_t>("bandwidth_mhz", config.bandwidthMhz, 1, kLargestByte);
    if (mux.require("plps")) {
        config.plps = readPlps(mux, base);
        // An empty list is still a present member, so it needs its own check.
        if (config.plps.empty()) {
            mux.fail("plps", "empty; a multiplex plays at least one PLP");
        }
    }
    config.strength = mux.number<int>("strength", 0, 0, kLargestByte);
    config.quality = mux.number<int>("quality", 0, 0, kLargestByte);
    if (mux.require("bitrate")) {
        config.bitrate = mux.number<uint32_t>("bitrate", 0, 1);
    }
    config.injectTime = mux.flag("inject_time");
    // Read even when inject_time is off, so a mistake under "time" makes the file unusable either
    // way.
    config.time = readTimeInjection(mux.object("time"));
    return config;
}

FaultStep readFault(JsonFields &fault, const QDir &base) {
    // Names are matched exactly, case included. A new action needs an entry here and its name in
    // the message below, which is written out by hand.
    static const std::pair<const char *, FaultStep::Action> kActions[] = {
        {"unplug", FaultStep::Action::Unplug},
        {"plug", FaultStep::Action::Plug},
        {"reset", FaultStep::Action::Reset},
        {"fail_write", FaultStep::Action::FailWrite},
        {"stall_write", FaultStep::Action::StallWrite},
        {"replace_stream", FaultStep::Action::ReplaceStream}};
    fault.allowOnly({"after_ms", "do", "for_ms", "frequency_khz", "plp", "ts"});
    FaultStep step;
    if (fault.require("do")) {
        const std::string action = fault.text("do", "?");
        auto known = std::find_if(std::begin(kActions), std::end(kActions),
                                  [&](const auto &entry) { return action == entry.first; });
        if (known == std::end(kActions)) {
            fault.fail("do", "unknown action \"" + action +
                                 "\" (known: unplug, plug, reset, fail_write, stall_write, "
                                 "replace_stream)");
        } else {
            step.action = known->second;
        }
    }
    step.afterMs = fault.number<uint32_t>("after_ms", 0, 0, kLargestTime);
    step.forMs = fault.number<uint32_t>("for_ms", 0, 0, kLargestTime);
    step.plpId = fault.number<int>("plp", 0, 0, kLargestByte);
    // Only a stream replacement must name a frequency and a stream; its plp may be left out and is
    // then 0. If "do" was bad, action is still Reset, so these keys are not demanded as well.
    if (step.action == FaultStep::Action::ReplaceStream) {
        if (fault.require("frequency_khz")) {
            step.frequencyKhz = fault.number<uint32_t>("frequency_khz", 0, 1);
        }
        if (fault.require("ts")) {
            step.tsPath = relativeTo(base, fault.text("ts"));
        }
    } else {
        step.frequencyKhz = fault.number<uint32_t>("frequency_khz", 0);
    }
    return step;
}

} // namespace

std::optional<VirtualStickConfig> loadVirtualStickConfig(const std::string &path,
                                                         std::string *error) {
    std::string problem;
    // A file that gives no JSON object ends the load here, before there are fields to check. The
    // caller may pass a null error.
    const std::optional<QJsonObject> document = readConfigObject(path, &problem);
    if (!document) {
        if (error != nullptr) {
            *error = problem;
        }
        return std::nullopt;
    }
    // Taken from the file's own location, not the working directory, so the same file names the
    // same streams wherever the program is started.
    const QDir base = QFileInfo(QString::fromStdString(path)).absoluteDir();
    // Declared before root, which is given its address, so that it outlives the readers that
    // report to it.
    ConfigFault fault;
    JsonFields root(*document, "", &fault);
    std::vector<std::string_view> keys = {"identity",      "reset_ms",    "info",  "type",
                                          "customisation", "multiplexes", "faults"};
    // These keys are admitted but not read in this function; without them allowOnly would reject a
    // file that also carries module scripts.
    keys.insert(keys.end(), std::begin(kModuleScriptKeys), std::end(kModuleScriptKeys));
    root.allowOnly(keys);
    VirtualStickConfig config;
    JsonFields identity = root.object("identity");
    identity.allowOnly({"vid", "pid"});
    config.vendorId = identity.number<uint16_t>("vid", config.vendorId);
    config.productId = identity.number<uint16_t>("pid", config.productId);
    config.resetMs = root.number<uint32_t>("reset_ms", config.resetMs);
    config.info = root.text("info");
    config.type = root.text("type");
    config.customisation = root.text("customisation");
    for (JsonFields &mux : root.objects("multiplexes")) {
        config.multiplexes.push_back(readMultiplex(mux, base));
    }
    for (JsonFields &step : root.objects("faults")) {
        config.faults.push_back(readFault(step, base));
    }
    // One check covers all the fields read above, so a config with a fault is dropped whole,
    // however much of it was filled.
    if (fault.any()) {
        if (error != nullptr) {
            *error = path + ": " + fault.text();
        }
        return std::nullopt;
    }
    return config;
}

} // namespace tavello::vstick
